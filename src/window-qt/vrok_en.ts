<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="cs_CZ">
<context>
    <name>TAddForm</name>
    <message>
        <source>Přidat věc</source>
        <translation>Add item</translation>
    </message>
    <message>
        <source>Hledat:</source>
        <translation>Search:</translation>
    </message>
    <message>
        <source>Druh:</source>
        <translation>Category:</translation>
    </message>
    <message>
        <source>vše</source>
        <translation>all</translation>
    </message>
    <message>
        <source>zbroj</source>
        <translation>armor</translation>
    </message>
    <message>
        <source>kontejner</source>
        <translation>container</translation>
    </message>
    <message>
        <source>drogy</source>
        <translation>drug</translation>
    </message>
    <message>
        <source>zbraň</source>
        <translation>weapon</translation>
    </message>
    <message>
        <source>munice</source>
        <translation>ammo</translation>
    </message>
    <message>
        <source>různé</source>
        <translation>misc</translation>
    </message>
    <message>
        <source>klíč</source>
        <translation>key</translation>
    </message>
    <message>
        <source>Počet věcí:</source>
        <translation>Count:</translation>
    </message>
    <message>
        <source>Přidat</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Zavřít</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Vrok v1.01 CZ, překlad: Bretovan</source>
        <translation>Vrok v1.01</translation>
    </message>
    <message>
        <source>Slot</source>
        <translation>Slot</translation>
    </message>
    <message>
        <source>Věci k výměně:</source>
        <translation>Items to exchange:</translation>
    </message>
    <message>
        <source>Počet věcí:</source>
        <translation>Count:</translation>
    </message>
    <message>
        <source>Před použitím si ZÁLOHUJTE pozici!</source>
        <translation>Back up your saved game before using this!</translation>
    </message>
    <message>
        <source>Načti</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Toto je tvůj inventář. Zvol si věc, kterou chceš vyměnit. Lze vyměnit věci jen stejného druhu (např. zbraň za zbraň).</source>
        <translation>This is your inventory. Pick the item you want to exchange. An item is exchanged only for one of the same kind (a weapon for a weapon, say).</translation>
    </message>
    <message>
        <source>Zde jsou věci, které můžeš vyměnit za ty ve svém inventáři.</source>
        <translation>Here are the items you can exchange for the ones in your inventory.</translation>
    </message>
    <message>
        <source>Ulož </source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Info </source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Vyměnit</source>
        <translation>Exchange</translation>
    </message>
    <message>
        <source>Změnit</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Přidat…</source>
        <translation>Add…</translation>
    </message>
    <message>
        <source>Přidá do inventáře věc libovolného druhu.</source>
        <translation>Adds an item of any kind to the inventory.</translation>
    </message>
    <message>
        <source>Odebrat</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Odebere vybranou věc z inventáře.</source>
        <translation>Removes the selected item from the inventory.</translation>
    </message>
    <message>
        <source>Čí inventář upravuješ: tvůj, člena družiny, nebo kufr auta.</source>
        <translation>Whose inventory you edit: yours, a party member&apos;s, or the car&apos;s trunk.</translation>
    </message>
    <message>
        <source>Hráč</source>
        <translation>Player</translation>
    </message>
    <message>
        <source> (není na mapě)</source>
        <translation> (not on this map)</translation>
    </message>
</context>
</TS>
