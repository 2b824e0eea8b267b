-- The shop integration is on for branch 001's server, so its shop taxonomy and
-- store meta data triggers run. Nothing in the demo calls the shop itself: the
-- stock push stays off (system parameter 165 "N").
UPDATE vcServices SET AppActive = 'Y' WHERE DefCO = '01' AND DefBranch = '001';
