-- The business day: one naplezar row per day and shift, the rule that says
-- which day and shift the workstations work in, and the closing of a shift.
--
-- Without NTAK reporting (beallit.vanntak <> 'I') the business day is simply
-- the server's date and shift 1, and no naplezar row is needed. With it, a
-- day stays open until its shift is closed: the business day is the oldest
-- shift not closed yet, and when every shift is closed the next one is
-- opened (today's shift 1, or the next shift of today).

CREATE TABLE IF NOT EXISTS naplezar (
  naplezar INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  nap DATE NOT NULL,
  muszak INT NOT NULL DEFAULT 1,
  lezarva CHAR(1) NOT NULL DEFAULT 'N',
  -- when the shift was opened
  rogzitve DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  -- when and by whom it was closed
  zarasidopontja DATETIME NULL,
  lezarta VARCHAR(50) NULL,
  -- 'I' once the closing reached NTAK
  ntak_kuldve CHAR(1) NOT NULL DEFAULT 'N',
  UNIQUE KEY naplezar_nap_muszak (nap, muszak),
  KEY naplezar_lezarva (lezarva, nap, muszak)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- The one row whose lock makes the opening of a shift one workstation's at
-- a time; nyitva is when a shift was opened last.
CREATE TABLE IF NOT EXISTS napnyitas (
  napnyitas TINYINT NOT NULL PRIMARY KEY,
  nyitva DATETIME NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;
INSERT IGNORE INTO napnyitas (napnyitas) VALUES (1);

-- Closed shifts whose closing has not reached NTAK yet, oldest first.
CREATE OR REPLACE VIEW vw_nincslezarva AS
SELECT n.naplezar, n.nap, n.muszak
FROM naplezar n
WHERE n.lezarva = 'I'
  AND n.ntak_kuldve <> 'I'
ORDER BY n.nap, n.muszak;

DELIMITER //

-- The day and shift to work in (never NULL). Returns no result set, so a
-- function may call it (the cash desk books by it).
-- With NTAK reporting: the oldest shift not closed; when every shift is
-- closed, today's shift 1, or the shift after today's last one when that is
-- closed too. The new shift's row is created with INSERT IGNORE and read
-- back under the unique key, so workstations opening the day at the same
-- moment all get the same row. The row lock of the opening is held until
-- the caller's transaction (or, inside a function, its statement) ends.
CREATE OR REPLACE PROCEDURE sp_uzletinap(OUT pnap DATE, OUT pmuszak INT)
BEGIN
  DECLARE v_ntak CHAR(1) DEFAULT 'N';
  DECLARE v_nap DATE DEFAULT NULL;
  DECLARE v_muszak INT DEFAULT NULL;
  DECLARE v_zar INT DEFAULT NULL;

  SELECT COALESCE(MAX(vanntak), 'N') INTO v_ntak FROM beallit;

  IF v_ntak <> 'I' THEN
    SET pnap = CURDATE();
    SET pmuszak = 1;
  ELSE
    SELECT nap, muszak INTO v_nap, v_muszak
      FROM naplezar
     WHERE lezarva <> 'I'
     ORDER BY nap, muszak
     LIMIT 1;

    IF v_nap IS NULL THEN
      -- One workstation at a time opens the next shift: the others wait on
      -- the opening row and, once it is theirs, find the shift just opened
      -- when they look again (locking reads see the latest rows), instead
      -- of opening one more. The row is written too, so that two database
      -- nodes opening at once conflict and one of them tries again.
      SELECT MAX(napnyitas) INTO v_zar FROM napnyitas WHERE napnyitas = 1 FOR UPDATE;
      IF v_zar IS NULL THEN
        INSERT IGNORE INTO napnyitas (napnyitas) VALUES (1);
        SELECT napnyitas INTO v_zar FROM napnyitas WHERE napnyitas = 1 FOR UPDATE;
      END IF;
      SELECT nap, muszak INTO v_nap, v_muszak
        FROM naplezar
       WHERE lezarva <> 'I'
       ORDER BY nap, muszak
       LIMIT 1
         FOR UPDATE;
      IF v_nap IS NULL THEN
        SET v_nap = CURDATE();
        SELECT COALESCE(MAX(muszak), 0) + 1 INTO v_muszak
          FROM naplezar
         WHERE nap = v_nap
           FOR UPDATE;
        UPDATE napnyitas SET nyitva = NOW() WHERE napnyitas = 1;
        INSERT IGNORE INTO naplezar (nap, muszak, lezarva) VALUES (v_nap, v_muszak, 'N');
        -- a locking read sees the row whichever workstation inserted it
        SELECT nap, muszak INTO v_nap, v_muszak
          FROM naplezar
         WHERE nap = v_nap AND muszak = v_muszak
         LOCK IN SHARE MODE;
      END IF;
    END IF;

    SET pnap = v_nap;
    SET pmuszak = COALESCE(v_muszak, 1);
  END IF;
END //

-- The day and shift to work in, as one row (nap, muszak).
CREATE OR REPLACE PROCEDURE sp_napnyit()
BEGIN
  DECLARE v_nap DATE;
  DECLARE v_muszak INT;
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  -- the opening's row lock must last from the look to the new row
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  CALL sp_uzletinap(v_nap, v_muszak);
  IF v_sajat = 1 THEN COMMIT; END IF;
  SELECT COALESCE(v_nap, CURDATE()) AS nap, COALESCE(v_muszak, 1) AS muszak;
END //

-- Closes a shift for every program; who closed it is the session's
-- @felhasznalo. A shift already closed is refused; a shift without a row
-- (opened before the NTAK reporting was switched on) gets its row and is
-- closed.
CREATE OR REPLACE PROCEDURE sp_napzar(IN pnap DATE, IN pmuszak INT)
BEGIN
  DECLARE v_lezarva CHAR(1) DEFAULT NULL;

  IF pnap IS NULL OR pmuszak IS NULL OR pmuszak < 1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Érvénytelen nap vagy műszak.';
  END IF;

  INSERT IGNORE INTO naplezar (nap, muszak, lezarva) VALUES (pnap, pmuszak, 'N');
  SELECT lezarva INTO v_lezarva
    FROM naplezar
   WHERE nap = pnap AND muszak = pmuszak
   FOR UPDATE;
  IF v_lezarva = 'I' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Lezárt műszak.';
  END IF;

  -- conditional, so a closing elsewhere between the read and here is not
  -- done twice
  UPDATE naplezar
     SET lezarva = 'I', zarasidopontja = NOW(), lezarta = LEFT(@felhasznalo, 50)
   WHERE nap = pnap AND muszak = pmuszak AND lezarva <> 'I';
  IF ROW_COUNT() = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Lezárt műszak.';
  END IF;
END //

DELIMITER ;
