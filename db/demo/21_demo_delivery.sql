-- Personal pickup carries neither a delivery fee nor a courier's address fee,
-- and is ready in half the delivery time.
UPDATE szallmod SET vankiszdij = 'N', vancimpenz = 'N', szallido_szorzo = 0.5 WHERE szallmod = 2;
