-- Temporary: the current business day and shift until the business day's
-- own file provides sp_uzletinap.
DELIMITER //
CREATE PROCEDURE sp_uzletinap(OUT pnap DATE, OUT pmuszak INT)
BEGIN
  SET pnap = CURDATE();
  SET pmuszak = 1;
END //
DELIMITER ;
