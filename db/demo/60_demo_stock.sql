-- Demo inventory: stock items with prices and minimum stock, the recipes of
-- a few dishes, two suppliers, a booked receipt and an open one.
INSERT INTO beszallito (beszallito, beszallito_nev, cim, telefon) VALUES
  (1, 'Zöldség-Gyümölcs Kft.', 'Budapest, Nagyvásártelep', '+36 1 555 0200'),
  (2, 'Hentes és Társa Bt.', 'Budapest, Vásárcsarnok 12.', '+36 1 555 0300');

INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, kategoria, mert, afakulcs, kelldb, ar, minkeszlet, szavatossag) VALUES
  (1, '00001', 'Marhalábszár', 1, 3, 27, 'I', 3890, 5, '3 nap'),
  (2, '00002', 'Burgonya', 1, 3, 27, 'I', 290, 20, '2 hét'),
  (3, '00003', 'Sárgarépa', 1, 3, 27, 'I', 340, 5, '2 hét'),
  (4, '00004', 'Vöröshagyma', 1, 3, 27, 'I', 320, 5, '1 hónap'),
  (5, '00005', 'Őrölt fűszerpaprika', 1, 3, 27, 'I', 4200, 1, '1 év'),
  (6, '00006', 'Rizs', 1, 3, 27, 'I', 690, 10, '1 év'),
  (7, '00007', 'Citrom', 1, 3, 27, 'I', 890, 2, '2 hét'),
  (8, '00008', 'Elviteles doboz', 3, 1, 27, 'N', 45, 100, NULL);

-- What one portion consumes.
INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES
  (1, 1, 0.08), (1, 2, 0.1), (1, 3, 0.05), (1, 5, 0.005), (1, 8, 1),
  (4, 1, 0.2), (4, 4, 0.05), (4, 5, 0.008), (4, 8, 1),
  (6, 7, 0.05),
  (9, 6, 0.08);

INSERT IGNORE INTO keszlet (raktar, gyujto) SELECT raktar.raktar, gyujto.gyujto FROM raktar, gyujto;

DELIMITER //
BEGIN NOT ATOMIC
  DECLARE v_bevet INT DEFAULT 0;
  DECLARE v_nyitott INT DEFAULT 0;
  SET v_bevet = fn_ujmozgas('B', 1, 'demo', 0, -1);
  UPDATE mozgas SET eredetibiz = 'ZGY-2026/0412' WHERE mozgas = v_bevet;
  CALL sp_ujmozgassor(v_bevet, 1, 12, 3890);
  CALL sp_ujmozgassor(v_bevet, 2, 50, 290);
  CALL sp_ujmozgassor(v_bevet, 3, 10, 340);
  CALL sp_ujmozgassor(v_bevet, 4, 15, 320);
  CALL sp_ujmozgassor(v_bevet, 5, 2, 4200);
  CALL sp_ujmozgassor(v_bevet, 6, 20, 690);
  CALL sp_ujmozgassor(v_bevet, 7, 5, 890);
  CALL sp_mozgkonyvel(v_bevet, 'demo', 1);
  SET v_nyitott = fn_ujmozgas('B', 2, 'demo', 0, -1);
  UPDATE mozgas SET megjegyzes = 'Csütörtöki szállítás' WHERE mozgas = v_nyitott;
  CALL sp_ujmozgassor(v_nyitott, 1, 8, 3950);
  -- the orders handed over already consume their recipes
  FOR r IN (SELECT rendeles FROM rendeles WHERE kiadva = 'I' AND storno = 'N' ORDER BY rendeles) DO
    CALL sp_rendelesfogyas(r.rendeles);
  END FOR;
END //
DELIMITER ;
