-- Customers' further delivery addresses, and what the customer editor reads
-- when it saves a new customer.

-- A new customer takes the highest delivery position plus one.
ALTER TABLE ugyfel
  ADD KEY ugyfel_menusorrend (menusorrend);

DELIMITER //

-- "Alap cím" of the address list: copies the customer's own address (postal
-- code, town, district, street, house number, floor and door, bell name) into
-- cimek, unless a live address at the same place is already there (letter
-- case and blanks against empty values do not count as a difference). A
-- customer without any address, or no customer at all, adds nothing. The
-- customer row is locked, so two workstations pressing it at once add one row.
CREATE PROCEDURE sp_alapcimhozza(IN pugyfel INT)
BEGIN
  DECLARE v_irsz VARCHAR(10);
  DECLARE v_varos VARCHAR(50);
  DECLARE v_kerulet VARCHAR(5);
  DECLARE v_cim VARCHAR(100);
  DECLARE v_hazszam VARCHAR(25);
  DECLARE v_ajto VARCHAR(25);
  DECLARE v_csengo VARCHAR(50);
  DECLARE v_van INT DEFAULT 0;
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  IF pugyfel IS NOT NULL AND pugyfel > 0 THEN
    IF @@in_transaction = 0 THEN
      START TRANSACTION;
      SET v_sajat = 1;
    END IF;
    SELECT COUNT(*), MAX(cim_irsz), MAX(cim_varos), MAX(cim_kerulet), MAX(cim_cim), MAX(cim_hazszam),
           MAX(cim_ajto), MAX(csengonev)
      INTO v_van, v_irsz, v_varos, v_kerulet, v_cim, v_hazszam, v_ajto, v_csengo
      FROM ugyfel WHERE ugyfel = pugyfel FOR UPDATE;
    IF v_van = 1
       AND CONCAT(TRIM(COALESCE(v_irsz, '')), TRIM(COALESCE(v_varos, '')), TRIM(COALESCE(v_cim, ''))) <> ''
       AND NOT EXISTS (SELECT 1 FROM cimek c
                        WHERE c.ugyfel = pugyfel AND c.torolve = 'N'
                          AND TRIM(COALESCE(c.cim_irsz, '')) = TRIM(COALESCE(v_irsz, ''))
                          AND TRIM(COALESCE(c.cim_varos, '')) = TRIM(COALESCE(v_varos, ''))
                          AND TRIM(COALESCE(c.cim_kerulet, '')) = TRIM(COALESCE(v_kerulet, ''))
                          AND TRIM(COALESCE(c.cim_cim, '')) = TRIM(COALESCE(v_cim, ''))
                          AND TRIM(COALESCE(c.cim_hazszam, '')) = TRIM(COALESCE(v_hazszam, ''))
                          AND TRIM(COALESCE(c.cim_ajto, '')) = TRIM(COALESCE(v_ajto, ''))) THEN
      INSERT INTO cimek (ugyfel, cim_irsz, cim_varos, cim_kerulet, cim_cim, cim_hazszam, cim_ajto, csengonev)
        VALUES (pugyfel, v_irsz, v_varos, v_kerulet, v_cim, v_hazszam, v_ajto, v_csengo);
    END IF;
    IF v_sajat = 1 THEN COMMIT; END IF;
  END IF;
END //

DELIMITER ;
