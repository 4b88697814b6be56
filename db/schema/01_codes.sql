-- Code tables the settings already rely on: VAT codes and payment types.

-- VAT codes; the rows come with the database, the programs never add or remove them.
CREATE TABLE afakod (
  afakod INT NOT NULL PRIMARY KEY,
  afakod_nev VARCHAR(50) NULL,
  afakulcs DECIMAL(5,2) NOT NULL DEFAULT 0,
  tm CHAR(1) NOT NULL DEFAULT 'N',
  valaszthato CHAR(1) NOT NULL DEFAULT 'I',
  torolve CHAR(1) NOT NULL DEFAULT 'N',
  rlb INT NULL,
  kobak VARCHAR(10) NULL,
  kobak_nev VARCHAR(25) NULL,
  pgepafa INT NULL,
  molsoft CHAR(1) NULL,
  ntak VARCHAR(15) NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

INSERT INTO afakod (afakod, afakod_nev, afakulcs, tm, pgepafa, molsoft, ntak) VALUES
  (1, 'Kiszállítás 27%', 27, 'N', 3, 'C', '27'),
  (2, 'Általános 27%', 27, 'N', 3, 'C', '27'),
  (3, 'Kedvezményes 18%', 18, 'N', 2, 'B', '18'),
  (4, 'Kedvezményes 5%', 5, 'N', 1, 'A', '5'),
  (5, 'Adómentes', 0, 'I', 5, 'E', 'AM'),
  (6, 'Alanyi adómentes', 0, 'I', 5, 'E', 'AAM'),
  (7, 'Tárgyi adómentes', 0, 'I', 5, 'E', 'TAM'),
  (8, 'Helyben fogyasztás 5%', 5, 'N', 1, 'A', '5');

-- Payment types.
CREATE TABLE fiztip (
  fiztip INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  fiztip_nev VARCHAR(25) NULL,
  fizetve CHAR(1) NOT NULL DEFAULT 'N',
  mostfizetve CHAR(1) NOT NULL DEFAULT 'I',
  fiscatpgep VARCHAR(2) NULL,
  molsoft VARCHAR(2) NULL,
  molsoft_nev VARCHAR(25) NULL,
  ntak_fiztip VARCHAR(15) NULL,
  pgeprekuldes CHAR(1) NOT NULL DEFAULT 'I',
  torolve CHAR(1) NOT NULL DEFAULT 'N',
  KEY fiztip_torolve (torolve)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

DELIMITER //

-- Personal-data housekeeping at every start. The customers' schema replaces
-- it with the deletion of customers without a closed order after
-- beallit.gdpr_torol years; until then there is nothing to clean.
CREATE PROCEDURE sp_gdpr()
BEGIN
END //

DELIMITER ;
