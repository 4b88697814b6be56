-- Demo delivery areas in Budapest and a few streets under them.

INSERT INTO irsz (id, irsz, varos, kiszdij, cimpenz, raktar) VALUES
  (1, '1011', 'Budapest', 0, 300, 1),
  (2, '1052', 'Budapest', 300, 400, 1),
  (3, '1062', 'Budapest', 300, 400, 1),
  (4, '1114', 'Budapest', 500, 500, 1),
  (5, '1134', 'Budapest', 400, 450, 1),
  (6, '1137', 'Budapest', 400, 450, 1),
  (7, '2040', 'Budaörs', 900, 800, 1);

INSERT INTO utca (utca_nev, hazszamtol, hazszamig, varos, irsz) VALUES
  ('Fő utca', 1, 9999, 'Budapest', '1011'),
  ('Corvin tér', 1, 9999, 'Budapest', '1011'),
  ('Váci utca', 1, 9999, 'Budapest', '1052'),
  ('Andrássy út', 1, 9999, 'Budapest', '1062'),
  ('Bartók Béla út', 1, 9999, 'Budapest', '1114'),
  ('Váci út', 1, 9999, 'Budapest', '1134'),
  ('Dózsa György út', 1, 9999, 'Budapest', '1134'),
  ('Pozsonyi út', 1, 9999, 'Budapest', '1137'),
  ('Szent István park', 1, 9999, 'Budapest', '1137'),
  ('Szabadság út', 1, 9999, 'Budaörs', '2040');
