-- Demo couriers and staff of the demo kitchen (0): the two couriers of the
-- demo orders completed, a third courier, a cook who does not deliver and a
-- former courier deleted from the register.

UPDATE futar SET telefon = '+36 30 111 2233', rendszam = 'ABC-123', irsz = '1138', varos = 'Budapest',
  cim = 'Váci út 120.', beosztas = 'Futár', ofutar = 'I', raktar = 0
 WHERE futar = 'KOVACS';
UPDATE futar SET telefon = '+36 20 444 5566', rendszam = 'KLM-456', beosztas = 'Futár', ofutar = 'I', raktar = 0
 WHERE futar = 'SZABO';

INSERT INTO futar (futar, futar_nev, megjegyzes, irsz, varos, cim, telefon, rendszam, beosztas, ofutar, raktar,
  torolve, web, webmegjegyzes) VALUES
  ('MOLNAR', 'Molnár Zsófia', 'Hétvégén', '1117', 'Budapest', 'Irinyi József utca 4.', '+36 70 777 8899',
   'XYZ-789', 'Futár', 'I', 0, 'N', 'I', 'Biciklis futárunk, a belvárosban ő a leggyorsabb.'),
  ('FARKAS', 'Farkas Péter', NULL, NULL, NULL, NULL, '+36 30 222 3344', NULL, 'Szakács', 'N', 0, 'N', 'N', NULL),
  ('VARGA', 'Varga Tamás', 'Kilépett', NULL, NULL, NULL, '+36 20 999 0000', 'JKL-321', 'Futár', 'I', 0,
   'I', 'N', NULL);
