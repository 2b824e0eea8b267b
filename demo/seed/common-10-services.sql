-- Service settings of the demo server: HQ database hq.db (a file next to the
-- configuration file), polled every 5 seconds all day long.
INSERT INTO vcServices (SvrName, DefCO, DefBranch, RemDBConnector, LocDBConnector, LocDBHost, LocDBDBase,
                        LocDBUser, LocDBPswd, StartTime, EndTime, RunInterval0,
                        AppType, AppID, AppName, AppActive, StoreURL)
VALUES ('HQSVR', '01', '001', 'SQLITE', 'SQLITE', 'localhost', 'hq.db',
        'quenlor', 'demo-hq-pw', '00:00:00', '23:59:59', 5,
        'WC', 1, 'Demo shop', 'N', 'https://shop.example.com/');

INSERT INTO vcSettings (DBDBase) VALUES ('hq.db');
