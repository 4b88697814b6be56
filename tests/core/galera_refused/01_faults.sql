-- Each statement here breaks one rule the cluster needs; the check must
-- name every one of them.
CREATE TABLE nokey (a INT NOT NULL, b INT) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS myisam (a INT NOT NULL PRIMARY KEY) ENGINE=MyISAM;
CREATE TEMPORARY TABLE tmp_ok (a INT) ENGINE=MEMORY;
LOCK TABLES nokey WRITE;
DO GET_LOCK('x', 1);
