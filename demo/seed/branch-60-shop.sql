-- The shop's taxonomies and store meta data as branch 001 keeps them, and the
-- triggers that copy them to HQ: the attributes with their terms, one category,
-- and the company's store meta data.
INSERT INTO WooAttributes (AppID, AttributeId, Name, Slug, Type, OrderBy, HasArchives) VALUES
  (1, 1, 'Colour', 'pa_colour', 'select', 'menu_order', 1),
  (1, 2, 'Size', 'pa_size', 'select', 'name', 0);
INSERT INTO WooAttributeTerms (AppID, AttributeId, TermId, Name, Slug, Description, MenuOrder, Count) VALUES
  (1, 1, 11, 'Red', 'red', '', 1, 4),
  (1, 1, 12, 'Blue', 'blue', '', 2, 2),
  (1, 2, 21, 'Large', 'large', '', 1, 3);
INSERT INTO WooCategories (AppID, CategoryId, Name, Slug, Parent, Description, Display, MenuOrder, Count) VALUES
  (1, 15, 'Kitchen', 'kitchen', 0, 'Pots, pans and mugs', 'default', 1, 12);
INSERT INTO SysMetaData (CO, Branch, TableName, FieldName, MetaType, MetaField, MetaDescription, LocSlug, LocName, DefaultValue) VALUES
  ('01', '001', 'STKMaster', 'Colour', 'select', 'pa_colour', 'Colour of the item', 'colour', 'Colour', 'Red'),
  ('01', '001', 'STKMaster', 'Size', 'select', 'pa_size', 'Size of the item', 'size', 'Size', '');
INSERT INTO SvrTrig (Status, CO, Branch, TxTp, StockCode, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'WOOSAT', '', 'Shop attributes and terms', '${TODAY}', '08:40:00', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'WOOSYA', '15', 'Shop category Kitchen', '${TODAY}', '08:41:00', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'WOOMTA', '', 'Store meta data', '${TODAY}', '08:42:00', 'ANNA', '1A2B3C4D');
