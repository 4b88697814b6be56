-- Further delivery addresses of the demo customers: Nagy Katalin's workplace
-- and her mother's flat, and Kiss és Társa's warehouse.

INSERT INTO cimek (ugyfel, cim_irsz, cim_varos, cim_kerulet, cim_cim, cim_hazszam, cim_ajto, csengonev) VALUES
  (1, '1052', 'Budapest', '05', 'Váci utca', '19.', '2. emelet', 'Recepció'),
  (1, '1114', 'Budapest', '11', 'Bartók Béla út', '7.', 'III/12', 'Nagy Ilona'),
  (4, '2040', 'Budaörs', NULL, 'Szabadság út', '115.', 'raktár', 'Kiss és Társa Bt.');

