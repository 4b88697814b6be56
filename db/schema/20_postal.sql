-- Delivery areas: postal codes with their delivery fee and address money, and
-- the streets recorded under a code.

-- Postal (area) codes. New rows take the next id the program proposes
-- (the maximum plus one); a code appears once. The town is read by the
-- customer editor by code, the fees by orders and courier settlements.
CREATE TABLE irsz (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  irsz VARCHAR(10) NOT NULL,
  varos VARCHAR(75) NOT NULL,
  kiszdij DECIMAL(14,2) NOT NULL DEFAULT 0,
  cimpenz DECIMAL(14,2) NOT NULL DEFAULT 0,
  raktar INT NOT NULL DEFAULT 1,
  UNIQUE KEY irsz_irsz (irsz),
  KEY irsz_varos (varos),
  CONSTRAINT irsz_kitoltve CHECK (TRIM(irsz) <> '' AND TRIM(varos) <> '')
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Streets with the house-number range that belongs to their code. Deleting a
-- code leaves its streets, so there is no foreign key to irsz.
CREATE TABLE utca (
  utca INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  utca_nev VARCHAR(50) NOT NULL,
  hazszamtol INT NOT NULL DEFAULT 1,
  hazszamig INT NOT NULL DEFAULT 9999,
  varos VARCHAR(50) NULL,
  irsz VARCHAR(6) NULL,
  KEY utca_irsz (irsz, utca_nev),
  KEY utca_nev (utca_nev),
  CONSTRAINT utca_kitoltve CHECK (TRIM(utca_nev) <> ''),
  CONSTRAINT utca_hazszam CHECK (hazszamtol <= hazszamig)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;
