// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/Catalogue/EffectsCatalogueClasses.h"

#include "Classes/Effects/Catalogue/FXNameTransformer.h"
#include "Classes/Effects/Catalogue/FXNameUppercaseTransformer.h"
#include "Classes/Effects/Catalogue/FXPack.h"
#include "Classes/Effects/Catalogue/FXPackManager.h"
#include "Classes/Effects/Catalogue/MXFXSelectionController.h"
#include "Classes/Model/FX.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerEffectsCatalogueClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    registry.registerClass(FXPack::staticClassInfo());
    registry.registerClass(FXPackManager::staticClassInfo());
    registry.registerClass(FXNameTransformer::staticClassInfo());
    registry.registerClass(FXNameUppercaseTransformer::staticClassInfo());
    registry.registerClass(MXFXSelectionController::staticClassInfo());

    FX::setPackProvider(
        [](const FX& fx) -> Ref<Object> { return FXPackManager::sharedInstance().packForType(fx.typeName()); });
    // Type source 0 steps through the types of the kind of the slot's pack
    // (kind 0 when its type is in no pack); any other source through the favourites.
    FX::setTypeListProvider([](const FX& fx) {
        FXPackManager& manager = FXPackManager::sharedInstance();
        if (fx.typeSource() == 0) {
            Ref<FXPack> pack = manager.packForType(fx.typeName());
            return manager.enabledTypesForKind(pack ? pack->kind() : 0);
        }
        Value favorites = manager.favoriteTypes();
        return favorites.isNil() ? Array{} : favorites.arrayValue();
    });
}

}  // namespace mixlo
