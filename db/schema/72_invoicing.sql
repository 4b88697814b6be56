-- What the invoice of one order is made of for the invoicing program.

DELIMITER //

-- The buyer of an invoice from the customer pugyfel: nev (the company name
-- when stored, else the customer's name), adoszam, maganszemely ('I' when
-- there is no tax number), iranyitoszam, telepules, kozterulet_neve (the
-- street as stored), kozterulet_jellege (empty: the street field holds it),
-- hazszam (house number and door), penznem 'HUF', hivatkozas empty. No row
-- for an unknown customer.
CREATE PROCEDURE sp_szlafej(IN pugyfel INT)
BEGIN
  SELECT COALESCE(NULLIF(u.cegnev, ''), u.ugyfel_nev, '') AS nev,
         COALESCE(u.adoszam, '') AS adoszam,
         IF(COALESCE(u.adoszam, '') = '', 'I', 'N') AS maganszemely,
         COALESCE(u.cim_irsz, '') AS iranyitoszam,
         COALESCE(u.cim_varos, '') AS telepules,
         COALESCE(u.cim_cim, '') AS kozterulet_neve,
         '' AS kozterulet_jellege,
         TRIM(CONCAT_WS(' ', NULLIF(u.cim_hazszam, ''), NULLIF(u.cim_ajto, ''))) AS hazszam,
         'HUF' AS penznem,
         '' AS hivatkozas
    FROM ugyfel u
   WHERE u.ugyfel = pugyfel;
END //

-- The invoice lines of a source: kind 2 is an order (pid its number), one
-- row per live line in line order and a last line for the delivery fee when
-- the order has one. bruttoar = quantity * unit price, nettoar and adoertek
-- split it by the line's VAT rate adokulcs, nettoegysar the net unit price;
-- arengedm (discount) is NULL, torlo_kod empty. Other kinds give no rows.
CREATE PROCEDURE sp_szlasor(IN ptipus INT, IN pid INT)
BEGIN
  SELECT t.cikkszam, t.termeknev, t.sormegj, t.menny, t.mertekegys,
         ROUND(t.brutto / (1 + t.afa / 100), 2) AS nettoar,
         ROUND(IF(t.menny = 0, 0, t.brutto / (1 + t.afa / 100) / t.menny), 2) AS nettoegysar,
         t.afa AS adokulcs,
         ROUND(t.brutto - t.brutto / (1 + t.afa / 100), 2) AS adoertek,
         ROUND(t.brutto, 2) AS bruttoar,
         NULL AS arengedm,
         '' AS torlo_kod
    FROM (
      SELECT s.sor AS sorrend, COALESCE(s.cikkszam, '') AS cikkszam, COALESCE(s.cikkszam_nev, '') AS termeknev,
             COALESCE(s.megjegyzes, '') AS sormegj, COALESCE(s.db, 0) AS menny,
             COALESCE(m.mert_nev, 'db') AS mertekegys, COALESCE(s.afakulcs, 0) AS afa,
             COALESCE(s.db, 0) * COALESCE(s.ar, 0) AS brutto
        FROM rendeles_sor s
          LEFT JOIN cikkszam c ON (c.cikkszam = s.cikkszam)
          LEFT JOIN mert m ON (m.mert = c.mert)
       WHERE ptipus = 2 AND s.rendeles = pid AND s.storno = 'N'
      UNION ALL
      SELECT 999999, '', 'Kiszállítási díj', '', 1, 'db', 27, r.kiszdij
        FROM rendeles r
       WHERE ptipus = 2 AND r.rendeles = pid AND COALESCE(r.kiszdij, 0) <> 0
    ) t
   ORDER BY t.sorrend;
END //

DELIMITER ;
