-- lootmaker: deterministic sample game database.
--
-- Load after schema.sql. Everything is generated with MariaDB SEQUENCE
-- engine tables (seq_1_to_N) and deterministic expressions (MOD, CRC32 of
-- ids), so every load yields exactly the same rows. The file empties the
-- six tables first, so it can be loaded again on its own.
--
-- Contents:
--   items        1001..2980  60 items for each of 33 item type codes
--                3001..3300  "Cloth ..." (odd ids) and "Rusty ..." (even ids),
--                            mixed capitalisation
--                3301..3400  names starting with mesh/bronze/banded/obsidian,
--                            mixed capitalisation
--                3401..3420  hand-made edge cases (apostrophes, "cloth" inside
--                            a name, look-alike prefixes, 64-character name)
--   npc_types    1..1188     12 per level for levels 1..99; most have their
--                            own loot table (id 2000 + npc id), some share one,
--                            about 5% have loottable_id 0
--   loottable    one row per loot table id used by npc_types
--   lootdrop     11 hand-made rows, ids between 1 and 50
--   lootdrop_entries / loottable_entries link those drops to loot tables.

SET NAMES utf8mb4;

DELETE FROM loottable_entries;
DELETE FROM loottable;
DELETE FROM lootdrop_entries;
DELETE FROM lootdrop;
DELETE FROM npc_types;
DELETE FROM items;

-- ---------------------------------------------------------------------------
-- items: 60 per item type code
-- ---------------------------------------------------------------------------
INSERT INTO items (id, itemtype, name, reqlevel, ac, aint, awis, damage, weight, price)
SELECT
    t.id,
    t.code,
    t.name,
    t.reqlevel,
    LEAST(30, t.reqlevel * 26 DIV 65 + MOD(CRC32(CONCAT('ac', t.id)), 5)),
    IF(MOD(t.id, 3) = 0, 0,
       LEAST(20, t.reqlevel DIV 4 + MOD(CRC32(CONCAT('int', t.id)), 6))),
    IF(MOD(t.id, 4) = 1, 0,
       LEAST(20, t.reqlevel DIV 4 + MOD(CRC32(CONCAT('wis', t.id)), 6))),
    IF(t.code IN (0, 1, 2, 3, 4, 5, 7, 19, 27, 35, 45),
       LEAST(40, 2 + t.reqlevel * 30 DIV 65 + MOD(CRC32(CONCAT('dmg', t.id)), 9)),
       0),
    1 + MOD(CRC32(CONCAT('wt', t.id)), 100),
    t.reqlevel * t.reqlevel * 10 + MOD(CRC32(CONCAT('pr', t.id)), 1000)
FROM (
    SELECT
        1000 + (c.ord - 1) * 60 + s.seq AS id,
        c.code,
        CONCAT(
            ELT(1 + MOD(s.seq * 3 + c.code, 10),
                'Bronze', 'Iron', 'Steel', 'Mesh', 'Banded',
                'Obsidian', 'Silver', 'Oak', 'Darksteel', 'Runed'),
            ' ',
            IF(c.code = 10,
               ELT(1 + MOD(s.seq, 8),
                   'Helm', 'Breastplate', 'Bracer', 'Greaves',
                   'Boots', 'Gauntlets', 'Sleeves', 'Cloak'),
               c.noun),
            ' ', s.seq) AS name,
        1 + MOD(s.seq * 37 + c.code * 11, 65) AS reqlevel
    FROM (
        SELECT  1 AS ord,  0 AS code, 'Sword' AS noun
        UNION ALL SELECT  2,  1, 'Greatsword'
        UNION ALL SELECT  3,  2, 'Dagger'
        UNION ALL SELECT  4,  3, 'Mace'
        UNION ALL SELECT  5,  4, 'Warhammer'
        UNION ALL SELECT  6,  5, 'Longbow'
        UNION ALL SELECT  7,  7, 'Throwing Knife'
        UNION ALL SELECT  8,  8, 'Shield'
        UNION ALL SELECT  9, 10, 'Armor'
        UNION ALL SELECT 10, 11, 'Lantern'
        UNION ALL SELECT 11, 14, 'Ration'
        UNION ALL SELECT 12, 15, 'Waterskin'
        UNION ALL SELECT 13, 17, 'Ore'
        UNION ALL SELECT 14, 19, 'Throwing Axe'
        UNION ALL SELECT 15, 20, 'Scroll'
        UNION ALL SELECT 16, 21, 'Potion'
        UNION ALL SELECT 17, 26, 'Flute'
        UNION ALL SELECT 18, 27, 'Arrow'
        UNION ALL SELECT 19, 29, 'Gem'
        UNION ALL SELECT 20, 31, 'Note'
        UNION ALL SELECT 21, 32, 'Tome'
        UNION ALL SELECT 22, 33, 'Key'
        UNION ALL SELECT 23, 34, 'Totem'
        UNION ALL SELECT 24, 35, 'Spear'
        UNION ALL SELECT 25, 36, 'Fishing Pole'
        UNION ALL SELECT 26, 37, 'Bait'
        UNION ALL SELECT 27, 39, 'Coin Pouch'
        UNION ALL SELECT 28, 40, 'Toolkit'
        UNION ALL SELECT 29, 42, 'Poison Vial'
        UNION ALL SELECT 30, 45, 'Hand Wraps'
        UNION ALL SELECT 31, 52, 'Charm'
        UNION ALL SELECT 32, 54, 'Augment Stone'
        UNION ALL SELECT 33, 55, 'Crystal'
    ) AS c
    CROSS JOIN seq_1_to_60 AS s
) AS t;

-- ---------------------------------------------------------------------------
-- items: "Cloth ..." (odd ids) and "Rusty ..." (even ids), 3001..3300
-- The first ten of each kind have no number ("Cloth Cap", "Rusty Dagger").
-- ---------------------------------------------------------------------------
INSERT INTO items (id, itemtype, name, reqlevel, ac, aint, awis, damage, weight, price)
SELECT
    t.id,
    IF(t.cloth, 10,
       ELT(1 + t.k, 2, 0, 0, 3, 0, 1, 35, 3, 0, 1)),
    CONCAT(
        IF(t.cloth,
           ELT(1 + MOD(t.j, 4), 'Cloth', 'cloth', 'CLOTH', 'Cloth'),
           ELT(1 + MOD(t.j, 4), 'Rusty', 'rusty', 'Rusty', 'RUSTY')),
        ' ',
        IF(t.cloth,
           ELT(1 + t.k, 'Cap', 'Shirt', 'Sleeves', 'Gloves', 'Pants',
               'Boots', 'Wristband', 'Cape', 'Belt', 'Veil'),
           ELT(1 + t.k, 'Dagger', 'Short Sword', 'Axe', 'Mace', 'Scimitar',
               'Two Handed Sword', 'Spear', 'Morning Star', 'Bastard Sword',
               'Halberd')),
        IF(t.j < 10 AND MOD(t.j, 4) IN (0, 3), '', CONCAT(' ', t.j))),
    1 + MOD(t.j * 7, 12),
    IF(t.cloth, 1 + MOD(t.j, 3), 0),
    IF(t.cloth AND MOD(t.j, 5) = 0, 1, 0),
    IF(t.cloth AND MOD(t.j, 7) = 0, 1, 0),
    IF(t.cloth, 0, 2 + MOD(t.j * 5, 7)),
    IF(t.cloth, 1 + MOD(t.j, 3), 5 + MOD(t.j, 60)),
    IF(t.cloth, 10 + MOD(t.j * 13, 40), 20 + MOD(t.j * 17, 80))
FROM (
    SELECT
        3000 + s.seq AS id,
        MOD(s.seq, 2) = 1 AS cloth,
        (s.seq - 1) DIV 2 AS j,
        MOD((s.seq - 1) DIV 2, 10) AS k
    FROM seq_1_to_300 AS s
) AS t;

-- ---------------------------------------------------------------------------
-- items: names beginning with mesh / bronze / banded / obsidian, 3301..3400
-- ---------------------------------------------------------------------------
INSERT INTO items (id, itemtype, name, reqlevel, ac, aint, awis, damage, weight, price)
SELECT
    t.id,
    ELT(1 + t.k, 10, 10, 8, 0, 3, 29, 10, 1),
    CONCAT(t.prefix, ' ',
           ELT(1 + t.k, 'Leggings', 'Coif', 'Buckler', 'Blade', 'Flail',
               'Shard', 'Vambraces', 'Claymore'),
           ' ', s_n),
    t.reqlevel,
    IF(t.k IN (0, 1, 2, 6), LEAST(30, 2 + t.reqlevel * 25 DIV 65), 0),
    MOD(t.id, 9),
    MOD(t.id * 3, 11),
    IF(t.k IN (3, 4, 7), LEAST(40, 4 + t.reqlevel * 30 DIV 65), 0),
    5 + MOD(t.id, 40),
    t.reqlevel * 50
FROM (
    SELECT
        3300 + s.seq AS id,
        s.seq AS s_n,
        ELT(1 + MOD(s.seq, 8), 'mesh', 'bronze', 'banded', 'obsidian',
            'Mesh', 'BRONZE', 'Banded', 'OBSIDIAN') AS prefix,
        MOD(s.seq * 3, 8) AS k,
        1 + MOD(s.seq * 17, 65) AS reqlevel
    FROM seq_1_to_100 AS s
) AS t;

-- ---------------------------------------------------------------------------
-- items: hand-made edge cases, 3401..3420
-- ---------------------------------------------------------------------------
INSERT INTO items (id, itemtype, name, reqlevel, ac, aint, awis, damage, weight, price) VALUES
    (3401, 10, 'Fine Cloth Robe',                  12,  6,  4,  4,  0,  3,  400),
    (3402, 10, 'Clothier''s Apron',                  3,  2,  0,  0,  0,  2,   60),
    (3403,  0, 'Trusty Rusty Blade',                 8,  0,  0,  0, 11, 40,  300),
    (3404, 39, 'Rusty''s Lucky Coin',                1,  0,  1,  1,  0,  1,    5),
    (3405, 35, 'Guard''s Spear',                    15,  0,  0,  0, 14, 60,  900),
    (3406,  5, 'Ranger''s Longbow',                 22,  0,  0,  2, 19, 30, 2500),
    (3407, 34, 'Bronzed Idol',                       5,  0,  3,  5,  0, 10,  150),
    (3408, 10, 'Meshwork Gloves',                    9,  4,  0,  0,  0,  2,  220),
    (3409, 10, 'Obsidianite Mask',                  40, 18,  9,  9,  0,  3, 9000),
    (3410, 10, 'Bandedmail Shirt',                  18, 11,  0,  0,  0, 50, 1400),
    (3411, 10, 'cloth cap',                          1,  1,  0,  0,  0,  1,    8),
    (3412,  2, 'rusty dagger',                       1,  0,  0,  0,  3,  8,   10),
    (3413, 21, 'Potion of 100% Clarity',            30,  0, 10, 10,  0,  1,  750),
    (3414, 31, 'Note: "Meet me at the docks"',       1,  0,  0,  0,  0,  0,    0),
    (3415, 11, 'Lantern_of_the_Deep',               25,  0,  0,  0,  0,  8,  600),
    (3416, 29, 'Gem; Flawless {Ruby}',              45,  0,  5,  5,  0,  0, 20000),
    (3417,  1, 'Greatsword of the Fallen Kings of the Northern Barrow-Downs', 65, 0, 0, 0, 40, 120, 99999),
    (3418, 10, 'Cloth',                              1,  1,  0,  0,  0,  1,    2),
    (3419,  0, 'Rusty',                              1,  0,  0,  0,  2,  7,    2),
    (3420, 52, 'Back\\slash Charm',                 20,  2,  3,  3,  0,  0,  800);

-- ---------------------------------------------------------------------------
-- npc_types: 12 per level, levels 1..99, ids 1..1188
--   k = position within its level (1..12)
--   loottable_id: 0 for ~5% (CRC32 test), shared with the previous NPC of the
--   same level for k in (2, 8) on levels divisible by 3, shared with the
--   k=12 NPC of the previous level for k=12 on levels divisible by 10,
--   otherwise 2000 + id.
-- ---------------------------------------------------------------------------
INSERT INTO npc_types (id, name, level, loottable_id)
SELECT
    t.id,
    CASE
        WHEN t.k = 12 AND MOD(t.level, 25) = 0 THEN CONCAT('Captain Tal''Ren ', t.level)
        WHEN t.k = 12 THEN CONCAT('Boss ', ELT(1 + MOD(t.level, 5),
            'Gnoll Chieftain', 'Orc Warlord', 'Lich', 'Giant Queen', 'Drake'), ' ', t.level)
        ELSE CONCAT(ELT(1 + MOD(t.id * 7, 12),
            'a goblin scout', 'an orc pawn', 'a skeleton', 'a fire beetle',
            'a decaying skeleton', 'a gnoll guard', 'a kobold runt', 'a bandit',
            'an undead knight', 'a grey wolf', 'a dark elf mage', 'a giant spider'),
            ' ', t.id)
    END,
    t.level,
    CASE
        WHEN MOD(CRC32(CONCAT('npc', t.id)), 20) = 0 THEN 0
        WHEN t.k IN (2, 8) AND MOD(t.level, 3) = 0 THEN 2000 + t.id - 1
        WHEN t.k = 12 AND MOD(t.level, 10) = 0 THEN 2000 + t.id - 12
        ELSE 2000 + t.id
    END
FROM (
    SELECT s.seq AS id, (s.seq - 1) DIV 12 + 1 AS level, MOD(s.seq - 1, 12) + 1 AS k
    FROM seq_1_to_1188 AS s
) AS t;

-- ---------------------------------------------------------------------------
-- loottable: one per loot table id in use; cash grows with the lowest level
-- of the NPCs using it.
-- ---------------------------------------------------------------------------
INSERT INTO loottable (id, name, mincash, maxcash, avgcoin)
SELECT
    u.loottable_id,
    CONCAT('loot_table_', u.loottable_id),
    u.lvl * u.lvl * 2,
    u.lvl * u.lvl * 10 + MOD(CRC32(CONCAT('cash', u.loottable_id)), 50),
    (u.lvl * u.lvl * 12 + MOD(CRC32(CONCAT('cash', u.loottable_id)), 50)) DIV 2
FROM (
    SELECT loottable_id, MIN(level) AS lvl
    FROM npc_types
    WHERE loottable_id <> 0
    GROUP BY loottable_id
) AS u;

-- ---------------------------------------------------------------------------
-- lootdrop: a few hand-made drops
-- ---------------------------------------------------------------------------
INSERT INTO lootdrop (id, name) VALUES
    ( 1, 'orc_common_drop'),
    ( 2, 'goblin_common_drop'),
    ( 3, 'cloth_and_rusty'),
    ( 5, 'gem_drop_low'),
    ( 7, 'boss_drop_7'),
    ( 8, 'spell_scroll_drop'),
    (12, 'undead_bone_drop'),
    (20, 'boss_drop_20'),
    (33, 'fishing_stuff'),
    (41, 'potion_drop'),
    (50, 'empty_drop_50');

-- lootdrop_entries: (lootdrop_id, item_id, item_charges, equip_item, chance,
--                    minlevel, maxlevel, multiplier)
INSERT INTO lootdrop_entries
SELECT 1, id, 1, 1, 10, 0, 127, 1
FROM items WHERE name LIKE 'rusty%' AND id BETWEEN 3001 AND 3300 ORDER BY id LIMIT 6;

INSERT INTO lootdrop_entries
SELECT 2, id, 1, 0, 15.5, 0, 127, 1
FROM items WHERE itemtype IN (14, 15) AND reqlevel <= 15 ORDER BY id LIMIT 5;

INSERT INTO lootdrop_entries
SELECT 3, id, 1, IF(MOD(id, 2) = 1, 1, 0), 12.5, 0, 127, 1
FROM items WHERE (name LIKE 'cloth%' OR name LIKE 'rusty%') AND id BETWEEN 3001 AND 3300
ORDER BY id LIMIT 8;

INSERT INTO lootdrop_entries
SELECT 5, id, 1, 0, 5, 0, 127, 1
FROM items WHERE itemtype = 29 AND reqlevel <= 20 ORDER BY id LIMIT 5;

INSERT INTO lootdrop_entries
SELECT 7, id, 1, 1, 25, 30, 40, 1
FROM items WHERE itemtype IN (0, 1, 10) AND reqlevel BETWEEN 25 AND 40 ORDER BY id LIMIT 4;

INSERT INTO lootdrop_entries
SELECT 8, id, 1, 0, 2.75, 0, 127, 1
FROM items WHERE itemtype = 20 AND reqlevel BETWEEN 20 AND 60 ORDER BY id LIMIT 10;

INSERT INTO lootdrop_entries
SELECT 12, id, 1, 0, 33.3333, 10, 50, 1
FROM items WHERE itemtype IN (17, 34) AND reqlevel BETWEEN 10 AND 50 ORDER BY id LIMIT 6;

INSERT INTO lootdrop_entries
SELECT 20, id, 1, 1, 20, 50, 70, 2
FROM items WHERE itemtype IN (1, 4, 8, 10) AND reqlevel >= 50 ORDER BY id LIMIT 5;

INSERT INTO lootdrop_entries
SELECT 33, id, 5, 0, 50, 0, 127, 1
FROM items WHERE itemtype IN (36, 37) ORDER BY id LIMIT 4;

INSERT INTO lootdrop_entries
SELECT 41, id, 3, 0, 8, 0, 127, 1
FROM items WHERE itemtype = 21 ORDER BY id LIMIT 7;

-- loottable_entries: (loottable_id, lootdrop_id, multiplier, probability,
--                     droplimit, mindrop)
INSERT INTO loottable_entries
SELECT DISTINCT loottable_id, 1, 1, 100, 1, 0
FROM npc_types WHERE loottable_id <> 0 AND level BETWEEN 1 AND 15
    AND MOD(id - 1, 12) + 1 IN (1, 2);

INSERT INTO loottable_entries
SELECT DISTINCT loottable_id, 2, 1, 100, 1, 0
FROM npc_types WHERE loottable_id <> 0 AND level BETWEEN 1 AND 10
    AND MOD(id - 1, 12) + 1 = 3;

INSERT INTO loottable_entries
SELECT DISTINCT loottable_id, 3, 1, 50, 1, 0
FROM npc_types WHERE loottable_id <> 0 AND level BETWEEN 1 AND 12
    AND MOD(id - 1, 12) + 1 IN (4, 5);

INSERT INTO loottable_entries
SELECT DISTINCT loottable_id, 5, 1, 25.5, 1, 0
FROM npc_types WHERE loottable_id <> 0 AND level BETWEEN 5 AND 25
    AND MOD(id - 1, 12) + 1 = 6;

INSERT INTO loottable_entries
SELECT DISTINCT loottable_id, 7, 1, 100, 2, 1
FROM npc_types WHERE loottable_id <> 0 AND level BETWEEN 30 AND 40
    AND MOD(id - 1, 12) + 1 = 12;

INSERT INTO loottable_entries
SELECT DISTINCT loottable_id, 8, 1, 10, 1, 0
FROM npc_types WHERE loottable_id <> 0 AND level BETWEEN 20 AND 60
    AND MOD(id - 1, 12) + 1 = 9;

INSERT INTO loottable_entries
SELECT DISTINCT loottable_id, 12, 2, 75, 2, 0
FROM npc_types WHERE loottable_id <> 0 AND level BETWEEN 10 AND 50
    AND MOD(id - 1, 12) + 1 = 10;

INSERT INTO loottable_entries
SELECT DISTINCT loottable_id, 20, 1, 100, 3, 1
FROM npc_types WHERE loottable_id <> 0 AND level BETWEEN 50 AND 70
    AND MOD(id - 1, 12) + 1 = 12;

INSERT INTO loottable_entries
SELECT DISTINCT loottable_id, 33, 1, 5, 1, 0
FROM npc_types WHERE loottable_id <> 0 AND MOD(id, 97) = 0;

INSERT INTO loottable_entries
SELECT DISTINCT loottable_id, 41, 1, 30, 1, 0
FROM npc_types WHERE loottable_id <> 0 AND MOD(id - 1, 12) + 1 = 11
    AND MOD(level, 4) = 0;
