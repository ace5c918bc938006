// The hub's bait operations: hanging a bait on the harpoon, moving it to another harpoon, and
// forgetting it once it is let go.

#include "engine/core/Engine.h"
#include "game/core/OP.h"
#include "game/hub/GameManager.h"
#include "game/hunting/Bait.h"
#include "game/hunting/Harpoon.h"

void GameManager::EquipBait(int baitLv) {
    if (!Op || !harpoon || !harpoon->EquipArea) {
        log().Error("GameManager.EquipBait: no pool or no equip point on the harpoon; no bait is hung");
        return;
    }
    // Only levels 2 to 5 have a look of their own; a catch of level 1 or 6 wears the level-2 one.
    OP::Queue* queue = &Op->Bait_Lv2_Queue;
    switch (baitLv) {
        case 3:
            queue = &Op->Bait_Lv3_Queue;
            break;
        case 4:
            queue = &Op->Bait_Lv4_Queue;
            break;
        case 5:
            queue = &Op->Bait_Lv5_Queue;
            break;
        default:
            break;
    }
    engine::Transform* equipArea = harpoon->EquipArea->transform();
    engine::GameObject* bait = Op->DequeueObject(*queue, equipArea->position());
    // The pool has logged the empty queue. IsBait stays as it was, so that it only ever says a
    // bait hangs on the harpoon when one does.
    if (!bait) return;
    bait->transform()->SetParent(equipArea, true);
    if (Bait* b = bait->GetComponent<Bait>())
        b->BaitLv = baitLv;
    else
        log().Warning("GameManager.EquipBait: '" + bait->name + "' carries no bait behaviour");
    IsBait = true;
    BaitList.push_back(bait);
}

void GameManager::EquipChange(engine::Transform* parents) {
    if (BaitList.empty() || !parents) return;
    engine::GameObject* bait = BaitList.front();
    bait->transform()->SetParent(parents, true);
    bait->transform()->SetPosition(parents->position());
}

void GameManager::BaitClear() {
    BaitList.clear();
}
