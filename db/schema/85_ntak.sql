-- NTAK reporting: the order summaries the background sender reports, the
-- day types, the message log, the NTAK status of a day closing and the
-- procedures that give the main program the rows of a cancellation and of
-- a day closing.

-- One row per order summary to report (the background sender fills and
-- sends them); a cancellation is a row of its own that points at the
-- summary it cancels.
CREATE TABLE IF NOT EXISTS ntak_forgalom (
  rendelesazon INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  -- the sending id: the key of the summary's log rows
  ntak_rendeles INT NULL,
  rendel INT NULL,
  datum DATE NULL,
  targynap DATE NULL,
  raktar INT NOT NULL DEFAULT 0,
  rmsRendelesAzonosito VARCHAR(36) NOT NULL,
  -- the summary a cancellation cancels
  hivatkozott VARCHAR(36) NULL,
  ntak_statusz1 VARCHAR(15) NULL,
  ntak_statusz2 VARCHAR(15) NULL,
  ntak_kuldve CHAR(1) NOT NULL DEFAULT 'N',
  ntak_kuldve_ido DATETIME NULL,
  ntak_kuldve_id VARCHAR(40) NULL,
  ntak_kerdezve CHAR(1) NOT NULL DEFAULT 'N',
  ntak_kerdezve_ido DATETIME NULL,
  rogzitve DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  UNIQUE KEY ntak_forgalom_azon (rmsRendelesAzonosito),
  KEY ntak_forgalom_rendeles (ntak_rendeles),
  KEY ntak_forgalom_rendel (rendel),
  -- the cancellation of a summary is looked up by the summary it cancels
  KEY ntak_forgalom_hivatkozott (hivatkozott),
  KEY ntak_forgalom_datum (datum, raktar),
  KEY ntak_forgalom_targynap (targynap, rendel),
  KEY ntak_forgalom_kuldve (ntak_kuldve, ntak_kerdezve)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- The item lines of a summary.
CREATE TABLE IF NOT EXISTS ntak_forgalom_tetelek (
  tetel INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  rendelesazon INT NOT NULL,
  cikkszam INT NULL,
  cikkszam_nev VARCHAR(42) NULL,
  ear DECIMAL(14,2) NOT NULL DEFAULT 0,
  db DECIMAL(14,3) NOT NULL DEFAULT 0,
  KEY ntak_forgalom_tetelek_azon (rendelesazon),
  CONSTRAINT fk_ntak_tetelek_forgalom FOREIGN KEY (rendelesazon) REFERENCES ntak_forgalom (rendelesazon)
    ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- The message log: every message sent and every answer, on one line.
-- ntak_rendeles is the summary's ntak_rendeles (tipus 1-4) or the closing's
-- naplezar id (tipus 5-8).
CREATE TABLE IF NOT EXISTS ntak_eredmeny (
  ntak_eredmeny INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ntak_rendeles INT NOT NULL,
  tipus INT NOT NULL,
  xmltext MEDIUMTEXT NULL,
  rogzitve DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  KEY ntak_eredmeny_kulcs (ntak_rendeles, tipus)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Day types of a closing; 1 is the normal day.
CREATE TABLE IF NOT EXISTS ntak_targynaptipus (
  ntak_targynaptipus INT NOT NULL PRIMARY KEY,
  ntak_targynaptipus_nev VARCHAR(25) NOT NULL,
  UNIQUE KEY ntak_targynaptipus_nev (ntak_targynaptipus_nev)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

INSERT IGNORE INTO ntak_targynaptipus (ntak_targynaptipus, ntak_targynaptipus_nev) VALUES
  (1, 'NORMAL_NAP'),
  (2, 'FORGALOM_NELKULI_NAP'),
  (3, 'ADOTT_NAPON_ZARVA');

-- The NTAK status of a closing (the day and shift columns belong to the
-- business day).
ALTER TABLE naplezar
  ADD COLUMN IF NOT EXISTS ntak_targynaptipus INT NULL,
  ADD COLUMN IF NOT EXISTS ntak_statusz1 VARCHAR(15) NULL,
  ADD COLUMN IF NOT EXISTS ntak_statusz2 VARCHAR(15) NULL,
  ADD COLUMN IF NOT EXISTS ntak_kuldve_ido DATETIME NULL,
  ADD COLUMN IF NOT EXISTS ntak_kuldve_id VARCHAR(40) NULL,
  ADD COLUMN IF NOT EXISTS ntak_kerdezve CHAR(1) NOT NULL DEFAULT 'N',
  ADD COLUMN IF NOT EXISTS ntak_kerdezve_ido DATETIME NULL,
  ADD COLUMN IF NOT EXISTS ntak_kesz CHAR(1) NOT NULL DEFAULT 'N';

-- Closed shifts whose closing still has to reach NTAK, oldest first: never
-- sent, or sent without an answer from the relay. A closing the relay
-- refused waits for the staff ("Újra küld").
CREATE OR REPLACE VIEW vw_nincslezarva AS
SELECT n.naplezar, n.nap, n.muszak
FROM naplezar n
WHERE n.lezarva = 'I'
  AND (n.ntak_kuldve <> 'I' OR n.ntak_statusz1 = 'NINCS_VALASZ')
ORDER BY n.nap, n.muszak;

-- The day and shift that can be closed now (the first row counts): the
-- oldest shift not closed, the one the workstations work in.
CREATE OR REPLACE VIEW vw_naplezar AS
SELECT n.nap, n.muszak, n.naplezar, n.rogzitve
FROM naplezar n
WHERE n.lezarva <> 'I'
ORDER BY n.nap, n.muszak;

-- One row per reported order line, cancellations included (their own row,
-- with the lines of the summary they cancel).
CREATE OR REPLACE VIEW vw_ntak_rendelesarchivum AS
SELECT f.rendelesazon,
       f.rmsRendelesAzonosito,
       f.datum,
       f.rendel AS rendeles,
       f.ntak_rendeles,
       f.ntak_statusz1,
       f.ntak_statusz2,
       t.cikkszam_nev,
       t.ear,
       t.db,
       ROUND(t.ear * t.db, 2) AS ar,
       f.raktar,
       t.tetel
FROM ntak_forgalom f
JOIN ntak_forgalom_tetelek t ON t.rendelesazon = f.rendelesazon;

DELIMITER //

-- The identity of the kitchen and of this software in every message:
-- cegazon, adoszam, vendeglatoUzletRegSzam, rmsRendszerNTAKAzonosito,
-- rmsRendszerVerzioszam, and the time of sending as NTAK reads it
-- (ISO 8601 with the zone's offset).
CREATE OR REPLACE FUNCTION fn_ntak_kuldesideje() RETURNS VARCHAR(30) NOT DETERMINISTIC
BEGIN
  DECLARE v_offset TIME DEFAULT TIMEDIFF(NOW(), UTC_TIMESTAMP());
  RETURN CONCAT(DATE_FORMAT(NOW(), '%Y-%m-%dT%H:%i:%s'),
                IF(v_offset < 0, '-', '+'), TIME_FORMAT(IF(v_offset < 0, -v_offset, v_offset), '%H:%i'));
END //

-- The cancellation of a reported summary (prmsRendelesAzonosito, its own
-- identifier): creates the cancellation's own row, already marked sent so
-- the background sender leaves it alone, with the summary's lines, and
-- returns what the message needs. Refused when the summary is unknown, was
-- never sent or is cancelled already, and for a cancellation itself.
CREATE OR REPLACE PROCEDURE sp_ntak_fogyasztas_storno(IN prmsRendelesAzonosito VARCHAR(36))
BEGIN
  DECLARE v_azon INT DEFAULT NULL;
  DECLARE v_hiv VARCHAR(36) DEFAULT NULL;
  DECLARE v_kuldve CHAR(1) DEFAULT NULL;
  DECLARE v_new INT;
  DECLARE v_uuid VARCHAR(36);
  DECLARE v_started INT DEFAULT @@in_transaction;

  IF v_started = 0 THEN
    START TRANSACTION;
  END IF;
  SELECT rendelesazon, hivatkozott, ntak_kuldve INTO v_azon, v_hiv, v_kuldve
    FROM ntak_forgalom
   WHERE rmsRendelesAzonosito = prmsRendelesAzonosito
   FOR UPDATE;
  IF v_azon IS NULL THEN
    IF v_started = 0 THEN ROLLBACK; END IF;
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A küldés nem található.';
  END IF;
  IF v_hiv IS NOT NULL THEN
    IF v_started = 0 THEN ROLLBACK; END IF;
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Sztornó küldés nem sztornózható.';
  END IF;
  IF v_kuldve <> 'I' THEN
    IF v_started = 0 THEN ROLLBACK; END IF;
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A küldés még nem ment el, nincs mit sztornózni.';
  END IF;
  IF EXISTS (SELECT 1 FROM ntak_forgalom WHERE hivatkozott = prmsRendelesAzonosito) THEN
    IF v_started = 0 THEN ROLLBACK; END IF;
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Ez a küldés már sztornózva van.';
  END IF;

  SET v_uuid = UUID();
  INSERT INTO ntak_forgalom (rendel, datum, targynap, raktar, rmsRendelesAzonosito, hivatkozott, ntak_kuldve,
                             ntak_kuldve_ido, ntak_kerdezve)
  SELECT rendel, datum, targynap, raktar, v_uuid, prmsRendelesAzonosito, 'I', NOW(), 'N'
    FROM ntak_forgalom
   WHERE rendelesazon = v_azon;
  SET v_new = LAST_INSERT_ID();
  UPDATE ntak_forgalom SET ntak_rendeles = v_new WHERE rendelesazon = v_new;
  INSERT INTO ntak_forgalom_tetelek (rendelesazon, cikkszam, cikkszam_nev, ear, db)
  SELECT v_new, cikkszam, cikkszam_nev, ear, db
    FROM ntak_forgalom_tetelek
   WHERE rendelesazon = v_azon
   ORDER BY tetel;
  IF v_started = 0 THEN
    COMMIT;
  END IF;

  SELECT v_new AS id,
         t.cegazon,
         t.adoszam,
         t.ntakregszam AS vendeglatoUzletRegSzam,
         fn_ntak_kuldesideje() AS uzenetKuldesIdeje,
         t.rmsrendszerntakazonosito AS rmsRendszerNTAKAzonosito,
         (SELECT MAX(verzio) FROM verzio) AS rmsRendszerVerzioszam,
         prmsRendelesAzonosito AS hivatkozottRendelesOsszesito,
         v_uuid AS rmsRendelesAzonosito,
         COALESCE((SELECT targynap FROM ntak_forgalom WHERE rendelesazon = v_new), CURDATE()) AS targynap
    FROM (SELECT 1 AS x) one
    LEFT JOIN (SELECT * FROM tulajdonos ORDER BY tulajdonos LIMIT 1) t ON 1 = 1;
END //

-- The closing of a day and shift (pdatum, pmuszak) of the day type named
-- pbesorolas: stores the type with the closing and returns what the message
-- needs (naplezar, the identity, targynap, targynapBesorolasa, the opening
-- and closing time, the tips of the shift). Refused for an unknown day type
-- and for a shift that has no closed row.
CREATE OR REPLACE PROCEDURE sp_ntak_zaras(IN pdatum DATE, IN pmuszak INT, IN pbesorolas VARCHAR(25))
BEGIN
  DECLARE v_tipus INT DEFAULT NULL;
  DECLARE v_naplezar INT DEFAULT NULL;

  SELECT ntak_targynaptipus INTO v_tipus
    FROM ntak_targynaptipus
   WHERE ntak_targynaptipus_nev = TRIM(pbesorolas);
  IF v_tipus IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Ismeretlen nap típus.';
  END IF;
  SELECT naplezar INTO v_naplezar
    FROM naplezar
   WHERE nap = pdatum AND muszak = pmuszak AND lezarva = 'I';
  IF v_naplezar IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A műszak nincs lezárva.';
  END IF;

  UPDATE naplezar SET ntak_targynaptipus = v_tipus WHERE naplezar = v_naplezar;

  SELECT n.naplezar,
         t.cegazon,
         t.adoszam,
         t.ntakregszam AS vendeglatoUzletRegSzam,
         fn_ntak_kuldesideje() AS uzenetKuldesIdeje,
         t.rmsrendszerntakazonosito AS rmsRendszerNTAKAzonosito,
         (SELECT MAX(verzio) FROM verzio) AS rmsRendszerVerzioszam,
         n.nap AS targynap,
         TRIM(pbesorolas) AS targynapBesorolasa,
         DATE_FORMAT(n.rogzitve, '%Y-%m-%dT%H:%i:%s') AS nyitasIdopontja,
         DATE_FORMAT(COALESCE(n.zarasidopontja, NOW()), '%Y-%m-%dT%H:%i:%s') AS zarasIdopontja,
         (SELECT COALESCE(SUM(k.borravalo), 0) FROM kassza k
           WHERE k.datum = n.nap AND k.muszak = n.muszak) AS osszesBorravalo
    FROM naplezar n
    LEFT JOIN (SELECT * FROM tulajdonos ORDER BY tulajdonos LIMIT 1) t ON 1 = 1
   WHERE n.naplezar = v_naplezar;
END //

DELIMITER ;
