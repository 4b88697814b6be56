-- Demo NTAK data: the restaurant's NTAK identity, the summaries of
-- yesterday's and today's delivered orders as the background sender would
-- have reported them, one cancellation, and yesterday's closing (accepted
-- and processed) beside an older one the relay refused. NTAK reporting
-- itself stays off (beallit.vanntak); switch it on in the settings to try
-- the windows.

UPDATE tulajdonos SET ntakregszam = 'FA21000123', rmsrendszerntakazonosito = 'RAVIO-DEMO-RMS', cegazon = 'DEMO-0001';

INSERT INTO ntak_forgalom (rendelesazon, ntak_rendeles, rendel, datum, targynap, raktar, rmsRendelesAzonosito,
  hivatkozott, ntak_statusz1, ntak_statusz2, ntak_kuldve, ntak_kuldve_ido, ntak_kuldve_id, ntak_kerdezve,
  ntak_kerdezve_ido) VALUES
  (1, 1, 1, CURDATE() - INTERVAL 1 DAY, CURDATE() - INTERVAL 1 DAY, 0, 'd3b07384-d113-4ec6-a3b4-000000000001', NULL,
   'OK', 'SIKERES', 'I', NOW() - INTERVAL 1 DAY, '5f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b', 'I', NOW() - INTERVAL 1 DAY),
  (2, 2, 2, CURDATE() - INTERVAL 1 DAY, CURDATE() - INTERVAL 1 DAY, 0, 'd3b07384-d113-4ec6-a3b4-000000000002', NULL,
   'HIBA', NULL, 'I', NOW() - INTERVAL 1 DAY, NULL, 'N', NULL),
  (3, 3, 3, CURDATE(), CURDATE(), 0, 'd3b07384-d113-4ec6-a3b4-000000000003', NULL,
   'OK', 'SIKERES', 'I', NOW(), '6a2d3b4c-5e6f-4071-9b8c-0d1e2f3a4b5c', 'I', NOW()),
  (4, 4, 4, CURDATE(), CURDATE(), 0, 'd3b07384-d113-4ec6-a3b4-000000000004', NULL,
   'OK', NULL, 'I', NOW(), '7b3e4c5d-6f70-4182-8c9d-1e2f3a4b5c6d', 'N', NULL),
  (5, 5, 3, CURDATE(), CURDATE(), 0, 'd3b07384-d113-4ec6-a3b4-000000000005', 'd3b07384-d113-4ec6-a3b4-000000000003',
   'TOK', 'SIKERES', 'I', NOW(), '8c4f5d6e-7081-4293-9dae-2f3a4b5c6d7e', 'I', NOW());

INSERT INTO ntak_forgalom_tetelek (rendelesazon, cikkszam_nev, ear, db) VALUES
  (1, 'Gulyásleves', 1290, 2), (1, 'Rántott sajt', 1600, 1),
  (2, 'Túrós csusza', 1650, 2),
  (3, 'Bableves', 1190, 2), (3, 'Somlói galuska', 1390, 2),
  (4, 'Pörkölt nokedlivel', 2890, 4), (4, 'Ásványvíz', 450, 4),
  (5, 'Bableves', 1190, 2), (5, 'Somlói galuska', 1390, 2);

INSERT INTO ntak_eredmeny (ntak_rendeles, tipus, xmltext, rogzitve) VALUES
  (2, 1, '{ "tipus": "1", "cegazonosito": "DEMO-0001", "rendelesOsszesitok": [ { "rmsRendelesAzonosito": "d3b07384-d113-4ec6-a3b4-000000000002" } ]}', NOW() - INTERVAL 1 DAY),
  (2, 2, 'Hibás adószám, az üzenet elutasítva.', NOW() - INTERVAL 1 DAY);

INSERT INTO naplezar (nap, muszak, lezarva, rogzitve, zarasidopontja, lezarta, ntak_targynaptipus, ntak_statusz1,
  ntak_statusz2, ntak_kuldve, ntak_kuldve_ido, ntak_kuldve_id, ntak_kerdezve, ntak_kesz) VALUES
  (CURDATE() - INTERVAL 3 DAY, 1, 'I', CURDATE() - INTERVAL 3 DAY + INTERVAL 10 HOUR,
   CURDATE() - INTERVAL 3 DAY + INTERVAL 22 HOUR, 'admin', 3, 'HIBA', NULL, 'I', NOW() - INTERVAL 3 DAY, NULL, 'N', 'N'),
  (CURDATE() - INTERVAL 1 DAY, 1, 'I', CURDATE() - INTERVAL 1 DAY + INTERVAL 10 HOUR,
   CURDATE() - INTERVAL 1 DAY + INTERVAL 22 HOUR, 'admin', 1, 'OK', 'SIKERES', 'I', NOW() - INTERVAL 1 DAY,
   '9d506e7f-8192-43a4-8ebf-3a4b5c6d7e8f', 'I', 'I');
