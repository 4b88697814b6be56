-- Sellable items: the columns the order board and the invoicing copy read.
-- The catalogue adds the rest of its columns to this table.
CREATE TABLE cikkszam (
  cikkazon INT NOT NULL PRIMARY KEY,
  cikkszam VARCHAR(15) NOT NULL,
  cikkszam_nev VARCHAR(42) NOT NULL,
  cikkat INT NULL DEFAULT 0,
  afakod INT NULL,
  afakulcs DECIMAL(5,2) NOT NULL DEFAULT 0,
  ar DECIMAL(14,2) NULL DEFAULT 0,
  torolve CHAR(1) NOT NULL DEFAULT 'N',
  UNIQUE KEY cikkszam_kod (cikkszam),
  KEY cikkszam_nev (cikkszam_nev)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;
