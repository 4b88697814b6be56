-- References between the subsystems' tables, declared once every table
-- exists. A row that other rows use cannot be deleted for good: the server
-- refuses (1451) and the windows say "A sor más adatokban szerepel,
-- véglegesen nem törölhető.". Only references that are real and stable are
-- declared here; master rows that are deleted softly (torolve) stay where
-- orders and documents keep pointing at them.

-- The classification of item categories and items.
ALTER TABLE cikkat ADD CONSTRAINT fk_cikkat_besorolas
  FOREIGN KEY (besorolas) REFERENCES besorolas (besorolas) ON DELETE RESTRICT;
ALTER TABLE cikkszam ADD CONSTRAINT fk_cikkszam_besorolas
  FOREIGN KEY (besorolas) REFERENCES besorolas (besorolas) ON DELETE RESTRICT;
