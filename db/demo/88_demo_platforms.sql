-- Demo online platforms: two stored exports (the price list for an ordering
-- platform into the workstation folder, the customers for the bookkeeper),
-- two start page banners and three web shop texts, one of them a footer
-- menu item.

INSERT INTO csvexp (csvexp, csvexp_nev, kategoria, szoveg_sql, file_local, hatarolo, szovegjelolo, kodlap,
                    ftp_kell, host_ftp, file_ftp, ftp_user, ftp_jelszo) VALUES
  (1, 'Árlista a platformoknak', 'Platform',
   'SELECT c.cikkszam AS `Cikkszám`, c.cikkszam_nev AS `Megnevezés`, k.cikkat_nev AS `Kategória`, c.ar AS `Ár`\nFROM cikkszam c JOIN cikkat k ON (k.cikkat = c.cikkat)\nWHERE c.torolve = ''N'' AND c.aktiv = ''I''\nORDER BY k.sorrend, c.cikkszam_nev',
   'arlista.csv', 0, 0, 'UTF-8', 'N', NULL, NULL, NULL, NULL),
  (2, 'Ügyfelek a könyvelőnek', 'Könyvelő',
   'SELECT ugyfel, ugyfel_nev, telefon, cim_irsz, cim_varos, cim_cim FROM ugyfel WHERE torolve = ''N'' ORDER BY ugyfel_nev',
   'ugyfelek.csv', 1, 2, 'windows-1250', 'I', '127.0.0.1:2121', 'bejovo', 'konyvelo', 'konyvelo');

INSERT INTO banner (banner, banner_nev, szoveg, link, hatterkep, kiskep) VALUES
  (1, 'Hétvégi családi menü', 'Négy adag gulyás és egy nagy pizza szombaton és vasárnap kedvezményes áron.',
   'https://www.ravio.hu/akcio', NULL, NULL),
  (2, 'Ingyenes kiszállítás', '5000 Ft feletti rendelésnél a kerületen belül nem számolunk fel kiszállítási díjat.',
   'https://www.ravio.hu/szallitas', NULL, NULL);

INSERT INTO web_szoveg (web_szoveg, kulcs, cim, szoveg, ezhtml, ezfooter) VALUES
  (1, 'rolunk', 'Rólunk', '<p>Családi étterem 1998 óta, házi ízekkel.</p>', 'I', 'N'),
  (2, 'aszf', 'Általános szerződési feltételek', 'A rendelés leadásával a vásárló elfogadja a feltételeket.', 'N', 'I'),
  (3, 'kapcsolat', 'Kapcsolat', 'Telefon: +36 1 000 0000, nyitva minden nap 10 és 22 óra között.', 'N', 'I');
