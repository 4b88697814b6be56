-- The boards' change signal: one row per kitchen whose valtozas moves, in the
-- same transaction, with every change of an order that a board shows (a new
-- order, closed, printed, marked, handed over, returned, settled, cancelled,
-- its time, customer, courier or price changed). A board reads its kitchen's
-- row (a primary-key read) every second and reads the orders again only when
-- the number moved.

CREATE TABLE IF NOT EXISTS tabla_valtozas (
  raktar INT NOT NULL PRIMARY KEY,
  valtozas BIGINT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

DELIMITER //

CREATE PROCEDURE sp_tablavaltozas(IN praktar INT)
MODIFIES SQL DATA
BEGIN
  INSERT INTO tabla_valtozas (raktar, valtozas) VALUES (COALESCE(praktar, 0), 1)
    ON DUPLICATE KEY UPDATE valtozas = valtozas + 1;
END //

CREATE TRIGGER tr_rendeles_tabla_ins AFTER INSERT ON rendeles FOR EACH ROW
BEGIN
  CALL sp_tablavaltozas(NEW.raktar);
END //

-- An update that leaves every shown column as it was (a re-read status, a
-- print claim) moves nothing.
CREATE TRIGGER tr_rendeles_tabla_upd AFTER UPDATE ON rendeles FOR EACH ROW
BEGIN
  IF NOT (OLD.raktar <=> NEW.raktar AND OLD.ssz <=> NEW.ssz AND OLD.datum <=> NEW.datum AND OLD.ido <=> NEW.ido
          AND OLD.ugyfel <=> NEW.ugyfel AND OLD.cimek <=> NEW.cimek AND OLD.dat_kiadni <=> NEW.dat_kiadni
          AND OLD.ido_kiadni <=> NEW.ido_kiadni AND OLD.szallmod <=> NEW.szallmod AND OLD.fiztip <=> NEW.fiztip
          AND OLD.ar <=> NEW.ar AND OLD.kiszdij <=> NEW.kiszdij AND OLD.brutto <=> NEW.brutto
          AND OLD.megjegyzes <=> NEW.megjegyzes AND OLD.rmegjegyzes <=> NEW.rmegjegyzes
          AND OLD.statusz <=> NEW.statusz AND OLD.lezarva <=> NEW.lezarva AND OLD.pld <=> NEW.pld
          AND OLD.jelolve <=> NEW.jelolve AND OLD.futar <=> NEW.futar AND OLD.kiadva <=> NEW.kiadva
          AND OLD.futelszamol <=> NEW.futelszamol AND OLD.storno <=> NEW.storno) THEN
    CALL sp_tablavaltozas(NEW.raktar);
    IF NOT (OLD.raktar <=> NEW.raktar) THEN
      CALL sp_tablavaltozas(OLD.raktar);
    END IF;
  END IF;
END //

CREATE TRIGGER tr_rendeles_tabla_del AFTER DELETE ON rendeles FOR EACH ROW
BEGIN
  CALL sp_tablavaltozas(OLD.raktar);
END //

DELIMITER ;
