-- lootmaker: game world tables used by the tool.
--
-- The tool inserts into lootdrop, lootdrop_entries, loottable and
-- loottable_entries giving values by position, so the column count and
-- order of those four tables must stay exactly as below.
--
-- All text columns compare case-insensitively (utf8mb4_general_ci).
-- No foreign keys: the tool itself keeps the links consistent.


DROP TABLE IF EXISTS loottable_entries;
DROP TABLE IF EXISTS loottable;
DROP TABLE IF EXISTS lootdrop_entries;
DROP TABLE IF EXISTS lootdrop;
DROP TABLE IF EXISTS npc_types;
DROP TABLE IF EXISTS items;

-- Items that may drop.
CREATE TABLE items (
    id        INT          NOT NULL,
    itemtype  INT          NOT NULL,
    name      VARCHAR(64)  NOT NULL,
    reqlevel  INT          NOT NULL DEFAULT 0,
    ac        INT          NOT NULL DEFAULT 0,
    aint      INT          NOT NULL DEFAULT 0,
    awis      INT          NOT NULL DEFAULT 0,
    damage    INT          NOT NULL DEFAULT 0,
    weight    INT          NOT NULL DEFAULT 0,
    price     INT          NOT NULL DEFAULT 0,
    PRIMARY KEY (id),
    KEY idx_items_itemtype (itemtype)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Creatures; loottable_id 0 means "no loot table".
CREATE TABLE npc_types (
    id            INT         NOT NULL,
    name          VARCHAR(64) DEFAULT NULL,
    level         INT         NOT NULL,
    loottable_id  INT         NOT NULL DEFAULT 0,
    PRIMARY KEY (id),
    KEY idx_npc_types_level (level),
    KEY idx_npc_types_loottable_id (loottable_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- A named group of possible drops (2 columns).
CREATE TABLE lootdrop (
    id    INT          NOT NULL,
    name  VARCHAR(100) NOT NULL DEFAULT '',
    PRIMARY KEY (id),
    KEY idx_lootdrop_name (name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Items of a lootdrop (8 columns). No unique key on purpose:
-- identical rows are allowed.
CREATE TABLE lootdrop_entries (
    lootdrop_id   INT      NOT NULL,
    item_id       INT      NOT NULL,
    item_charges  SMALLINT NOT NULL,
    equip_item    TINYINT  NOT NULL,
    chance        FLOAT    NOT NULL,
    minlevel      INT      NOT NULL,
    maxlevel      INT      NOT NULL,
    multiplier    INT      NOT NULL,
    KEY idx_lootdrop_entries_lootdrop_id (lootdrop_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- A creature's loot table (5 columns).
CREATE TABLE loottable (
    id       INT          NOT NULL,
    name     VARCHAR(100) NOT NULL,
    mincash  INT          NOT NULL,
    maxcash  INT          NOT NULL,
    avgcoin  INT          NOT NULL,
    PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Lootdrops used by a loot table (6 columns). No unique key on purpose.
CREATE TABLE loottable_entries (
    loottable_id  INT   NOT NULL,
    lootdrop_id   INT   NOT NULL,
    multiplier    INT   NOT NULL,
    probability   FLOAT NOT NULL,
    droplimit     INT   NOT NULL,
    mindrop       INT   NOT NULL,
    KEY idx_loottable_entries_lootdrop_id (lootdrop_id),
    KEY idx_loottable_entries_loottable_id (loottable_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
