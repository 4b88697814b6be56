-- Payment types and delivery methods as their list windows and editors keep them.

-- Who deleted a payment type and when; when it was recorded.
ALTER TABLE fiztip
  ADD COLUMN dat_torolve DATE NULL,
  ADD COLUMN felh_torolve VARCHAR(50) NULL,
  ADD COLUMN rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP;

-- Delivery methods: whether a delivery fee and the courier's per-address fee
-- apply, and the factor on the kitchen's delivery time.
ALTER TABLE szallmod
  ADD COLUMN vankiszdij CHAR(1) NOT NULL DEFAULT 'I',
  ADD COLUMN vancimpenz CHAR(1) NOT NULL DEFAULT 'I',
  ADD COLUMN szallido_szorzo DECIMAL(8,3) NOT NULL DEFAULT 1,
  ADD CONSTRAINT szallmod_szorzo_nemnegativ CHECK (szallido_szorzo >= 0),
  ADD KEY szallmod_torolve (torolve);

-- NTAK payment methods offered by the payment type editor; the editor stores
-- the chosen name (not the key) in fiztip.ntak_fiztip, so the names are the
-- values NTAK accepts.
CREATE TABLE IF NOT EXISTS ntak_fiztip (
  ntak_fiztip INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ntak_fiztip_nev VARCHAR(15) NOT NULL,
  UNIQUE KEY ntak_fiztip_nev (ntak_fiztip_nev)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

INSERT IGNORE INTO ntak_fiztip (ntak_fiztip, ntak_fiztip_nev) VALUES
  (1, 'KESZPENZ_HUF'),
  (2, 'KESZPENZ_EUR'),
  (3, 'SZEP_KARTYA'),
  (4, 'BANKKARTYA'),
  (5, 'ATUTALAS'),
  (6, 'EGYEB'),
  (7, 'VOUCHER'),
  (8, 'SZOBAHITEL'),
  (9, 'KEREKITES');
