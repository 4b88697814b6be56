-- Demo orders for the board: customers, couriers, a delivery method and a
-- day's worth of orders around today in the demo kitchen (0).

INSERT INTO futar (futar, futar_nev) VALUES
  ('KOVACS', 'Kovács Bence'),
  ('SZABO', 'Szabó Dániel');

INSERT INTO szallmod (szallmod, szallmod_nev) VALUES
  (1, 'Házhozszállítás'),
  (2, 'Személyes átvétel');

INSERT INTO kedvkat (kedvkat, kedvkat_nev, szazalek) VALUES
  (1, 'Törzsvendég', 10);

INSERT INTO ugyfel (ugyfel, ugyfel_nev, telefon, cim_irsz, cim_varos, cim_cim, cim_hazszam, cim_ajto, fiztip, megjegyzes, menuzik) VALUES
  (1, 'Nagy Katalin', '+36 30 123 4567', '1137', 'Budapest', 'Pozsonyi út', '12.', '3/4', 1, 'Kapukód: 34', 'N'),
  (2, 'Tóth Gábor', '+36 20 987 6543', '1052', 'Budapest', 'Váci utca', '8.', NULL, 2, NULL, 'N'),
  (3, 'Horváth Eszter', '+36 70 555 1212', '1114', 'Budapest', 'Bartók Béla út', '41.', 'fsz. 2', 1, NULL, 'I'),
  (4, 'Kiss és Társa Bt.', '+36 1 333 4444', '1062', 'Budapest', 'Andrássy út', '60.', 'II/5', 4, 'Számlát kér', 'N');

-- Tóth Gábor's office, a second delivery address.
INSERT INTO cimek (cimek, ugyfel, cim_irsz, cim_varos, cim_cim, cim_hazszam, cim_ajto) VALUES
  (1, 2, '1134', 'Budapest', 'Váci út', '76.', '5. emelet');

INSERT INTO rendeles (rendeles, ssz, datum, ido, raktar, ugyfel, cimek, dat_kiadni, ido_kiadni, szallmod, fiztip,
  kiszdij, ar, brutto, statusz, lezarva, pld, futar, kiadva, dat_kiadva, ido_kiadva, futelszamol, storno,
  storno_felhasznalo, storno_ido, jelolve, szamlazando, megjegyzes, felhasznalo, forras) VALUES
  -- yesterday: delivered and settled, and one delivered but not settled yet
  (1, 1, CURDATE() - INTERVAL 1 DAY, '11:05', 0, 1, -1, CURDATE() - INTERVAL 1 DAY, '11:50', 1, 1,
   300, 4480, 4480, 5, 'I', 1, 'KOVACS', 'I', CURDATE() - INTERVAL 1 DAY, '11:35', 'I', 'N', NULL, NULL, 'N', 'N', NULL, 'pult', 'TE'),
  (2, 2, CURDATE() - INTERVAL 1 DAY, '18:20', 0, 3, -1, CURDATE() - INTERVAL 1 DAY, '19:00', 1, 1,
   300, 3290, 3290, 4, 'I', 1, 'SZABO', 'I', CURDATE() - INTERVAL 1 DAY, '18:40', 'N', 'N', NULL, NULL, 'N', 'N', NULL, 'pult', 'TE'),
  -- today: settled, delivered, with a courier, in the kitchen, cancelled (none marked: F4
  -- then hands over the highlighted order)
  (3, 1, CURDATE(), '10:40', 0, 2, 1, CURDATE(), '11:30', 1, 2,
   0, 5160, 5160, 5, 'I', 1, 'KOVACS', 'I', CURDATE(), '11:05', 'I', 'N', NULL, NULL, 'N', 'N', 'A recepción hagyja', 'pult', 'TE'),
  (4, 2, CURDATE(), '11:15', 0, 4, -1, CURDATE(), '12:00', 1, 4,
   300, 14070, 14070, 4, 'I', 1, 'SZABO', 'I', CURDATE(), '11:40', 'N', 'N', NULL, NULL, 'N', 'I', 'Számlát kérnek', 'pult', 'TE'),
  (5, 3, CURDATE(), '11:45', 0, 3, -1, CURDATE(), '12:30', 1, 1,
   300, 2980, 2980, 3, 'I', 1, 'KOVACS', 'I', CURDATE(), '12:10', 'N', 'N', NULL, NULL, 'N', 'N', NULL, 'pult', 'TE'),
  (6, 4, CURDATE(), '12:05', 0, 1, -1, CURDATE(), '13:00', 1, 1,
   300, 4450, 4450, 2, 'I', 1, NULL, 'N', NULL, NULL, 'N', 'N', NULL, NULL, 'N', 'N', 'Csípősen', 'pult', 'TE'),
  (7, 5, CURDATE(), '12:20', 0, 2, -1, CURDATE(), '13:15', 2, 2,
   0, 2490, 2490, 2, 'I', 0, NULL, 'N', NULL, NULL, 'N', 'I', 'pult', NOW(), 'N', 'N', NULL, 'pult', 'TE'),
  -- tomorrow: a pre-order
  (8, 6, CURDATE(), '12:30', 0, 3, -1, CURDATE() + INTERVAL 1 DAY, '12:00', 1, 1,
   300, 4580, 4580, 1, 'I', 0, NULL, 'N', NULL, NULL, 'N', 'N', NULL, NULL, 'N', 'N', 'Holnap délre', 'pult', 'TE');

INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, extra, db, ar, afakulcs) VALUES
  (1, 1, 'GULYAS', 'Gulyásleves', NULL, 1, 1890, 27),
  (1, 2, 'RANTOTT', 'Rántott csirkemell rizzsel', NULL, 1, 2290, 27),
  (2, 1, 'LECSO', 'Kolbászos lecsó', 'kenyér nélkül', 1, 2990, 27),
  (3, 1, 'PORKOLT', 'Marhapörkölt galuskával', NULL, 2, 2580, 27),
  (4, 1, 'GULYAS', 'Gulyásleves', NULL, 3, 1890, 27),
  (4, 2, 'PORKOLT', 'Marhapörkölt galuskával', NULL, 2, 2580, 27),
  (4, 3, 'PALACS', 'Túrós palacsinta', NULL, 3, 890, 27),
  (4, 4, 'LIMO', 'Házi limonádé', NULL, 1, 270, 27),
  (5, 1, 'RANTOTT', 'Rántott csirkemell rizzsel', NULL, 1, 2290, 27),
  (5, 2, 'PALACS', 'Túrós palacsinta', 'fahéjjal', 1, 390, 27),
  (6, 1, 'LECSO', 'Kolbászos lecsó', 'extra csípős', 1, 2990, 27),
  (6, 2, 'PALACS', 'Túrós palacsinta', NULL, 1, 890, 27),
  (6, 3, 'LIMO', 'Házi limonádé', NULL, 1, 270, 27),
  (6, 4, 'LIMO', 'Házi limonádé', NULL, 1, 270, 27),
  (7, 1, 'GULYAS', 'Gulyásleves', NULL, 1, 1890, 27),
  (7, 2, 'PALACS', 'Túrós palacsinta', NULL, 1, 600, 27),
  (8, 1, 'PORKOLT', 'Marhapörkölt galuskával', NULL, 1, 2580, 27),
  (8, 2, 'GULYAS', 'Gulyásleves', NULL, 1, 1700, 27);

-- Order 6's second lemonade was taken off the order.
UPDATE rendeles_sor SET storno = 'I' WHERE rendeles = 6 AND sor = 4;

INSERT INTO uzenet (szoveg, link, csakegyszer, olvasva) VALUES
  ('Üdvözöljük a Ravio rendelésfelvevő rendszerben! A demó adatbázis mintarendeléseket tartalmaz.',
   'https://example.com/ravio', 'N', 'N');
