-- Demo price list: categories, items, garnishes and components.
INSERT INTO cikkat (cikkat, cikkat_nev, sorrend, afakod, afakod2) VALUES
  (1, 'Levesek', 1, 1, 1),
  (2, 'Főételek', 2, 1, 1),
  (3, 'Köretek', 3, 1, 1),
  (4, 'Desszertek', 4, 1, 1),
  (5, 'Italok', 5, 1, 1),
  (6, 'Egyéb', 9, 1, 1);

INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, cikkszam_nev2, cikkat, afakod, afakulcs,
                      afakod2, afakulcs2, ar, nyomtato, vankedv, ezkoret, konyhara, ezetel,
                      tejmentes, glutenmentes) VALUES
  (1, 'GULYAS', 'Gulyásleves', 'marhahús, burgonya, sárgarépa, paprika', 1, 1, 27, 1, 27, 1890, 1, 'I', 'N', 'I', 'I', 'I', 'N'),
  (2, 'RANTOTT', 'Rántott csirkemell rizzsel', NULL, 2, 1, 27, 1, 27, 2290, 1, 'I', 'N', 'I', 'I', 'I', 'N'),
  (3, 'LECSO', 'Kolbászos lecsó', NULL, 2, 1, 27, 1, 27, 2990, 1, 'I', 'N', 'I', 'I', 'I', 'I'),
  (4, 'PORKOLT', 'Marhapörkölt', NULL, 2, 1, 27, 1, 27, 2580, 1, 'I', 'N', 'I', 'I', 'I', 'N'),
  (5, 'PALACS', 'Túrós palacsinta', NULL, 4, 1, 27, 1, 27, 890, 1, 'I', 'N', 'I', 'I', 'N', 'N'),
  (6, 'LIMO', 'Házi limonádé', NULL, 5, 1, 27, 1, 27, 270, 0, 'N', 'N', 'N', 'N', 'I', 'I'),
  (7, 'GALUSKA', 'Galuska', NULL, 3, 1, 27, 1, 27, 450, 1, 'I', 'I', 'I', 'I', 'N', 'N'),
  (8, 'HASAB', 'Hasábburgonya', NULL, 3, 1, 27, 1, 27, 550, 1, 'I', 'I', 'I', 'I', 'I', 'I'),
  (9, 'RIZS', 'Párolt rizs', NULL, 3, 1, 27, 1, 27, 400, 1, 'I', 'I', 'I', 'I', 'I', 'I'),
  (10, 'KEDV', 'Kedvezmény', NULL, 6, 1, 27, 1, 27, 0, 0, 'N', 'N', 'N', 'N', 'N', 'N'),
  (11, 'AJANDEK', 'Ajándék desszert', NULL, 6, 1, 27, 1, 27, 0, 1, 'N', 'N', 'I', 'I', 'N', 'N');

INSERT INTO cikkszam_koret (cikkazon, cikkszam, koret_cikkazon, koret_cikkszam) VALUES
  (4, 'PORKOLT', 7, 'GALUSKA'),
  (4, 'PORKOLT', 8, 'HASAB'),
  (4, 'PORKOLT', 9, 'RIZS'),
  (2, 'RANTOTT', 8, 'HASAB');

INSERT INTO komponens (komponens, komponens_nev) VALUES
  (1, 'hagyma'), (2, 'csípős paprika'), (3, 'tejföl'), (4, 'kolbász');

INSERT INTO cikkszam_komponens (cikkszam, komponens) VALUES
  ('GULYAS', 2), ('LECSO', 1), ('LECSO', 4), ('PORKOLT', 1), ('PORKOLT', 3);
