-- Temporary: the current business day and shift (the server's date, shift
-- 1) until the business day's own file provides sp_uzletinap; that file,
-- loaded later, replaces this one.
DELIMITER //
CREATE OR REPLACE PROCEDURE sp_uzletinap(OUT pnap DATE, OUT pmuszak INT)
BEGIN
  SET pnap = CURDATE();
  SET pmuszak = 1;
END //
DELIMITER ;
