-- Hand-overs under way on a fiscal device. A workstation claims the order in
-- a transaction of its own before it speaks to its device, so no second
-- workstation registers the same sale, even on another node of a database
-- cluster, whose row locks the others do not see; kod keeps the device's
-- answer once the sale is registered, so that a booking that failed after it
-- is finished later without registering the sale again. The booking of the
-- hand-over removes the claim.

CREATE TABLE IF NOT EXISTS kiadas_foglalas (
  rendeles INT NOT NULL PRIMARY KEY,
  -- the claiming hand-over's own token
  jel VARCHAR(40) NOT NULL,
  foglalva DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  -- the device's answer ('0': registered); NULL until the sale is registered
  kod VARCHAR(20) NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

DELIMITER //

-- Inside the caller's transaction: claims order prendeles for the hand-over
-- whose token is pjel and returns one row, regisztralva: 'N' when the sale is
-- to be registered now, 'I' when an earlier hand-over registered it and did
-- not get to its booking (book it, do not register it again). Refused with
-- nothing written when the order cannot be handed over (sp_kiadhato), or
-- another workstation is registering it now (a claim without an answer,
-- younger than five minutes; an older one was left by a workstation that
-- stopped and is taken over).
CREATE OR REPLACE PROCEDURE sp_kiadasfoglal(IN prendeles INT, IN pjel VARCHAR(40))
BEGIN
  DECLARE v_jel VARCHAR(40) DEFAULT NULL;
  DECLARE v_kor INT DEFAULT NULL;
  DECLARE v_kod VARCHAR(20) DEFAULT NULL;
  CALL sp_kiadhato(prendeles);
  SELECT MAX(jel), MAX(TIMESTAMPDIFF(SECOND, foglalva, NOW())), MAX(kod) INTO v_jel, v_kor, v_kod
    FROM kiadas_foglalas WHERE rendeles = prendeles FOR UPDATE;
  IF v_jel IS NULL THEN
    INSERT INTO kiadas_foglalas (rendeles, jel) VALUES (prendeles, pjel);
    SELECT 'N' AS regisztralva;
  ELSEIF v_kod IS NOT NULL THEN
    UPDATE kiadas_foglalas SET jel = pjel, foglalva = NOW() WHERE rendeles = prendeles;
    SELECT 'I' AS regisztralva;
  ELSEIF v_jel <> pjel AND COALESCE(v_kor, 0) < 300 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A rendelést egy másik munkaállomás éppen kiadja.';
  ELSE
    UPDATE kiadas_foglalas SET jel = pjel, foglalva = NOW(), kod = NULL WHERE rendeles = prendeles;
    SELECT 'N' AS regisztralva;
  END IF;
END //

DELIMITER ;
