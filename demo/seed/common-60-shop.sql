-- The shop integration is on for branch 001's server, pointed at the demo shop
-- that demo.sh starts (canned answers from demo/shop). The stock push stays off
-- (system parameter 165 "N").
UPDATE vcServices SET AppActive = 'Y', StoreURL = '${SHOP_URL}' WHERE DefCO = '01' AND DefBranch = '001';
