-- Demo data: a kitchen, the restaurant and two users.
-- Passwords: admin / pirosfa, pult / pirosfa.

UPDATE raktar SET raktar_nev = 'Demó konyha', cim = 'Budapest, Fő utca 1.', telefon = '+36 1 555 0100',
  nyitvatartas = 'H-V 10-22' WHERE raktar = 0;

INSERT INTO tulajdonos (tulajdonos, irsz, varos, cim, telefon, email, adoszam)
VALUES ('Demó Étterem Kft.', '1011', 'Budapest', 'Fő utca 1.', '+36 1 555 0100', 'info@demo.example', '12345678-2-41');

INSERT INTO felhasznalo (felhasznalo, felhasznalo_nev, jelszomd5, raktar,
  rendszergazda, torzsszerkeszt, napzar, nyomtathat, keszletnyom, rendtorol, rendmodosit, futarmodosit,
  regitorol, armodosit, futelszamolhat, lehetkedv, elokiad, osszegzolatszik, kiadas, bevetelezes,
  selejtezes, leltarozhat)
VALUES ('admin', 'Adminisztrátor', '75b12fcc55f495054df71c5cc8ac4d6b', 0,
  'I', 'I', 'I', 'I', 'I', 'I', 'I', 'I', 'I', 'I', 'I', 'I', 'I', 'I', 'I', 'I', 'I', 'I');

INSERT INTO felhasznalo (felhasznalo, felhasznalo_nev, jelszomd5, raktar, nyomtathat, rendmodosit, osszegzolatszik)
VALUES ('pult', 'Pultos Petra', '75b12fcc55f495054df71c5cc8ac4d6b', 0, 'I', 'I', 'I');

INSERT INTO nyelv (nyelv, forditas1, forditas2) VALUES
  ('Hiba', 'Error', 'Fehler'),
  ('Üzenet', 'Message', 'Nachricht'),
  ('Mégsem', 'Cancel', 'Abbrechen');

INSERT INTO fiztip (fiztip, fiztip_nev, fizetve, mostfizetve, fiscatpgep, molsoft, molsoft_nev, ntak_fiztip) VALUES
  (1, 'Készpénz', 'N', 'I', 'P', '1', 'Készpénz', 'KESZPENZ_HUF'),
  (2, 'Bankkártya', 'N', 'I', 'N', '2', 'Bankkártya', 'BANKKARTYA'),
  (3, 'SZÉP kártya', 'N', 'I', 'O1', '30', 'SZÉP kártya', 'SZEP_KARTYA'),
  (4, 'Online fizetve', 'I', 'N', 'O2', '31', 'Online', 'ATUTALAS');
-- Closing an order prints the kitchen tickets first, then the receipt.
UPDATE beallit SET alapfiztip = 1, elsokonyhara = 'I';
