-- Service settings of the second server process, for branch 002 of company
-- 01: the same HQ database and polling as branch 001.
INSERT INTO vcServices (SvrName, DefCO, DefBranch, RemDBConnector, LocDBConnector, LocDBHost, LocDBDBase,
                        LocDBUser, LocDBPswd, StartTime, EndTime, RunInterval0,
                        AppType, AppID, AppName, AppActive, StoreURL)
VALUES ('HQSVR', '01', '002', 'SQLITE', 'SQLITE', 'localhost', 'hq.db',
        'quenlor', 'demo-hq-pw', '00:00:00', '23:59:59', 5,
        'WC', 1, 'Demo shop', 'N', 'https://shop.example.com/');
