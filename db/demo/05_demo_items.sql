-- Demo items of the demo orders.
INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, afakod, afakulcs, ar) VALUES
  (1, 'GULYAS', 'Gulyásleves', 1, 27, 1890),
  (2, 'RANTOTT', 'Rántott csirkemell rizzsel', 1, 27, 2290),
  (3, 'LECSO', 'Kolbászos lecsó', 1, 27, 2990),
  (4, 'PORKOLT', 'Marhapörkölt galuskával', 1, 27, 2580),
  (5, 'PALACS', 'Túrós palacsinta', 1, 27, 890),
  (6, 'LIMO', 'Házi limonádé', 1, 27, 270);
