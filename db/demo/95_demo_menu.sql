-- Demo weekly menu: three menus of the day, two delivery tours, five
-- subscribers and the orders of the current week (the server's ISO week)
-- and of the week before it, where Monday is already closed.

INSERT INTO cikkat (cikkat, cikkat_nev, sorrend, afakod, afakod2) VALUES
  (7, 'Napi menük', 7, 1, 1);

INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, cikkszam_nev2, cikkat, afakod, afakulcs,
                      afakod2, afakulcs2, ar, nyomtato, vankedv, ezkoret, konyhara, ezetel,
                      tejmentes, glutenmentes, ezmenu) VALUES
  (20, 'MENU-A', 'A menü (leves + főétel)', 'a nap levese és főétele', 7, 1, 27, 1, 27, 1890, 1, 'N', 'N', 'I', 'I', 'N', 'N', 'I'),
  (21, 'MENU-B', 'B menü (leves + főétel + desszert)', NULL, 7, 1, 27, 1, 27, 2290, 1, 'N', 'N', 'I', 'I', 'N', 'N', 'I'),
  (22, 'MENU-V', 'Vegetáriánus menü', NULL, 7, 1, 27, 1, 27, 1690, 1, 'N', 'N', 'I', 'I', 'N', 'N', 'I');

INSERT INTO mn_turnus (mn_turnus, mn_turnus_nev) VALUES
  (1, 'Délelőtt'),
  (2, 'Délután');

INSERT INTO ugyfel (ugyfel, ugyfel_nev, telefon, cim_irsz, cim_varos, cim_cim, cim_hazszam, cim_ajto, fiztip,
                    menuzik, menusorrend, mn_turnus, csengonev, emil, cegnev) VALUES
  (21, 'Szabó Irén', '+36 30 222 1111', '1111', 'Budapest', 'Budafoki út', '9.', '1/2', 1, 'I', 2, 1, 'Szabó', 'iren@demo.example', NULL),
  (22, 'Varga Péter', '+36 20 333 2222', '1113', 'Budapest', 'Karinthy Frigyes út', '20.', NULL, 1, 'I', 3, 1, 'Varga P.', NULL, NULL),
  (23, 'Molnár Iroda Kft.', '+36 1 444 3333', '1117', 'Budapest', 'Október 23. utca', '6.', 'III. em.', 2, 'I', 4, 2, 'Recepció', 'iroda@demo.example', 'Molnár Iroda Kft.'),
  (24, 'Balogh Judit', '+36 70 444 5555', '1118', 'Budapest', 'Villányi út', '31.', '2/7', 1, 'I', 5, 2, 'Balogh', NULL, NULL);

UPDATE ugyfel SET menusorrend = 1, mn_turnus = 1 WHERE ugyfel = 3;
UPDATE ugyfel SET menusorrend = 0 WHERE menuzik = 'N';

-- The week before, Monday closed and booked.
INSERT INTO mn_rendel (ev, het, ugyfel, cikkszam, cikkszam_nev, db1, db2, db3, db4, db5, db6, db7)
SELECT YEARWEEK(d.nap, 3) DIV 100, YEARWEEK(d.nap, 3) MOD 100, r.ugyfel, r.cikkszam, r.nev,
       r.db1, r.db2, r.db3, r.db4, r.db5, 0, 0
FROM (SELECT CURDATE() - INTERVAL 7 DAY AS nap) d
  JOIN (SELECT 3 AS ugyfel, 'MENU-A' AS cikkszam, 'A menü (leves + főétel)' AS nev, 1 AS db1, 1 AS db2, 1 AS db3, 1 AS db4, 1 AS db5
        UNION ALL SELECT 21, 'MENU-B', 'B menü (leves + főétel + desszert)', 1, 0, 1, 0, 1
        UNION ALL SELECT 22, 'MENU-A', 'A menü (leves + főétel)', 2, 2, 2, 2, 2
        UNION ALL SELECT 23, 'MENU-A', 'A menü (leves + főétel)', 4, 4, 4, 4, 3
        UNION ALL SELECT 23, 'MENU-V', 'Vegetáriánus menü', 2, 2, 1, 2, 2
        UNION ALL SELECT 24, 'MENU-V', 'Vegetáriánus menü', 1, 1, 1, 1, 0) r;
CALL sp_menukonyvel(YEARWEEK(CURDATE() - INTERVAL 7 DAY, 3) DIV 100, YEARWEEK(CURDATE() - INTERVAL 7 DAY, 3) MOD 100, 1);

-- This week, made from the week before as "Következő hét" does.
CALL sp_mn_ujhet(YEARWEEK(CURDATE(), 3) DIV 100, YEARWEEK(CURDATE(), 3) MOD 100,
                 YEARWEEK(CURDATE() - INTERVAL 7 DAY, 3) DIV 100, YEARWEEK(CURDATE() - INTERVAL 7 DAY, 3) MOD 100);
UPDATE mn_rendel SET db3 = 3
WHERE ugyfel = 22 AND cikkszam = 'MENU-A' AND ev = YEARWEEK(CURDATE(), 3) DIV 100 AND het = YEARWEEK(CURDATE(), 3) MOD 100;
