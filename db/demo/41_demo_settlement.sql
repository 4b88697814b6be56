-- The settlements of the demo orders already settled with their courier:
-- Kovács settled yesterday's lunch order and this morning's office order.
INSERT INTO futarszamol (futarszamol, futar, datum, cimek, forgalom, forgalom2, napidij, cimpenz, kiszallas, jegy,
  leadando, extracimpenz, km, foodpanda) VALUES
  (1, 'KOVACS', CURDATE() - INTERVAL 1 DAY, 1, 4480, 0, 0, 300, 0, 0, 4180, 0, 6, 0),
  (2, 'KOVACS', CURDATE(), 1, 5160, 0, 0, 300, 0, 0, 4860, 0, 4, 0);
UPDATE rendeles SET futarszamol = 1 WHERE rendeles = 1;
UPDATE rendeles SET futarszamol = 2 WHERE rendeles = 3;
