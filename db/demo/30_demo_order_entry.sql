-- Demo order entry: the discount item, the components a customer left out
-- of a demo dish, and the day's serial counter in step with the demo orders.

UPDATE beallit SET kedvcikk = 'KEDV';

-- Order 6's lecsó without onion, with sausage.
INSERT INTO rendeles_sor_komponens (rendeles, sor, komponens, kell) VALUES
  (6, 1, 1, 'N'),
  (6, 1, 4, 'I');

INSERT INTO rendeles_ssz (datum, ssz)
  SELECT datum, MAX(ssz) FROM rendeles WHERE datum IS NOT NULL GROUP BY datum;
