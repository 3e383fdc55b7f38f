#include "game/run/player_loader.h"

#include "engine/assets/prefab.h"
#include "engine/core/reflection_json.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/event_manager.h"
#include "game/run/animator.h"
#include "game/run/player.h"
#include "game/shop/shop_manager.h"

namespace game {

QV_REFLECT(PlayerLoader) {
    t.Field("Player", &PlayerLoader::player)
        .Field("DefaultPrefab", &PlayerLoader::DefaultPrefab)
        .Method("InitPlayer", &PlayerLoader::InitPlayer)
        .Method("Run", &PlayerLoader::Run)
        .Method("Idle", &PlayerLoader::Idle)
        .Method("Jump", &PlayerLoader::Jump)
        .Method("Slide", &PlayerLoader::Slide)
        .Method("SetAnimTrigger", &PlayerLoader::SetAnimTrigger);
}

namespace {
ShopManager* Shop() {
    if (ShopManager::ShuttingDown()) return nullptr;
    return ShopManager::Instance();
}
}  // namespace

Player* PlayerLoader::GetPlayer() {
    if (!player) player = gameObject()->GetComponentInChildren<Player>(true);
    return player.Get();
}

void PlayerLoader::Start() {
    // At Start rather than creation: the level build has switched the game out of the city by
    // then, so the start size applies.
    InitPlayer();
}

void PlayerLoader::InitPlayer() {
    Player* body = GetPlayer();
    if (body && body->Dead()) {
        qv::Destroy(body->gameObject());
        player.Reset();
        body = nullptr;
        if (DefaultPrefab && DefaultPrefab->root) {
            qv::GameObject* fresh = qv::Instantiate(DefaultPrefab->root.get(), transform());
            player = fresh->GetComponent<Player>();
            body = player.Get();
        }
    }
    ChangeLook(GameEvent::OnLookChange, nullptr, {});
    if (body) body->InitPlayerLevel();
    if (!EventManager::ShuttingDown())
        if (EventManager* bus = EventManager::Instance()) {
            OnEvent handler(this, &PlayerLoader::ChangeLook);
            bus->RemoveEvent(GameEvent::OnLookChange, handler);
            bus->AddListener(GameEvent::OnLookChange, handler);
            listening_ = true;
        }
}

void PlayerLoader::ChangeLook(GameEvent, qv::Component*, const EventParam& id) {
    Player* body = GetPlayer();
    if (!body) return;
    ShopManager* shop = Shop();
    if (!shop) return;
    const std::string* given = std::get_if<std::string>(&id);
    const std::string item = given ? *given : "both";
    const bool both = item == "both";
    qv::Rigidbody* head = body->Head();

    if (both || item.find("hat") != std::string::npos) {
        if (head) {
            for (int i = head->transform()->childCount() - 1; i >= 0; --i) {
                qv::GameObject* child = head->transform()->GetChild(i)->gameObject();
                if (child->name.find("hat") != std::string::npos) qv::Destroy(child);
            }
            if (auto hat = ShopManager::GetHatModel(shop->CurrentHat()); hat && hat->root) {
                qv::GameObject* copy = qv::Instantiate(hat->root.get(), head->transform());
                copy->name = hat->root->name.find("hat") != std::string::npos
                                 ? hat->root->name
                                 : "hat " + hat->root->name;
            }
        }
    }
    if (both || item.find("skin") != std::string::npos) {
        if (auto material = ShopManager::GetSkinMaterial(shop->CurrentSkin())) {
            for (auto& h : body->skinnedMeshes)
                if (qv::SkinnedMeshRenderer* r = h.Get()) {
                    r->SetMaterial(material);
                    r->ClearColorOverride();
                }
            if (head)
                if (auto* r = head->GetComponent<qv::MeshRenderer>()) {
                    r->SetMaterial(material);
                    r->ClearColorOverride();
                }
            body->savedMaterial = material;
            if (body->currentItemId == "item10") body->ShowItem("item10");
        }
    }
    if (both || item.find("item") != std::string::npos)
        body->ShowItem(both ? shop->CurrentItem() : item);
}

void PlayerLoader::SetAnimTrigger(const std::string& triggerName) {
    Player* body = GetPlayer();
    if (!body || body->Dead()) return;
    Animator* animator = body->GetAnimator();
    if (!animator) return;
    if (!lastTriggerName.empty()) animator->SetBool(lastTriggerName, false);
    lastTriggerName = triggerName;
    animator->SetBool(triggerName, true);
}

void PlayerLoader::StopListening() {
    if (!listening_) return;
    listening_ = false;
    if (!EventManager::ShuttingDown())
        if (EventManager* bus = EventManager::Instance())
            bus->RemoveEvent(GameEvent::OnLookChange, OnEvent(this, &PlayerLoader::ChangeLook));
}

void PlayerLoader::OnDisable() {
    StopListening();
}

}  // namespace game
