-- Demo promotions: discount categories, a lunchtime happy hour on soup, a
-- gift dessert above 10 000 Ft, and bonus vouchers on two demo orders.

INSERT INTO kedvkat (kedvkat, kedvkat_nev, szazalek) VALUES
  (2, 'Dolgozói', 20),
  (3, 'Diák', 5);

-- Gulyás 15 % off on weekdays from 11:00 to 13:59.
INSERT INTO happy (cikkszam, hetnapja, oratol, oraig, szazalek) VALUES
  ('GULYAS', 1, 11, 14, 15),
  ('GULYAS', 2, 11, 14, 15),
  ('GULYAS', 3, 11, 14, 15),
  ('GULYAS', 4, 11, 14, 15),
  ('GULYAS', 5, 11, 14, 15);

UPDATE beallit
   SET kedvcikk = 'KEDV',
       vanakcio = 'I', ertektol = 10000, akcszaz = 0, kedvcikkszam = 'AJANDEK',
       vanakcio2 = 'N', ertektol2 = 20000, akcszaz2 = 10, kedvcikkszam2 = 'KEDV';

-- Yesterday's orders earned a bonus; the first one has been used already.
UPDATE rendeles SET bonuszft = 224, bonuszkod = '20000017', bonuszfelh = 'I',
       bonuszfelhdatum = CURDATE() - INTERVAL 1 DAY + INTERVAL 19 HOUR
 WHERE rendeles = 1;
UPDATE rendeles SET bonuszft = 165, bonuszkod = '20000024' WHERE rendeles = 2;
