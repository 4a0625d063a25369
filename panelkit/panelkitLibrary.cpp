#include "panelkit/panelkitLibrary.h"

#include "foundation/sg/zuSg.h"
#include "panelkit/framework/zuGuiComponent.h"
#include "panelkit/framework/zuGuiEnumerations.h"

#include "panelkit/render/zuClearRenderer.h"
#include "panelkit/render/zuEventDispatcher.h"
#include "panelkit/render/zuEventReceiver.h"
#include "panelkit/render/zuRenderer.h"
#include "panelkit/system/zuGuiSystem.h"
#include "panelkit/text/zuBitmapFont.h"
#include "panelkit/text/zuCharMetrics.h"
#include "panelkit/text/zuFont.h"
#include "panelkit/text/zuGeometryElement.h"
#include "panelkit/text/zuTextElement.h"

namespace Tovi {
namespace {
bool initialized = false;
}

void _panelkit_Init() { initialized = true; }
bool panelkit_isInitialized() { return initialized; }

void panelkit_arkRegister() {
    _panelkit_Init();
    zuSg_arkRegister();
    Gui::zuRenderer::arkRegister();
    Gui::zuClearRenderer::arkRegister();
    Gui::zuEventReceiver::arkRegister();
    Gui::zuEventDispatcher::arkRegister();
    Gui::zuRendererList::arkRegister();
    Gui::zuRendererOrderedList::arkRegister();
    Gui::zuEventReceiverList::arkRegister();
    Gui::zuEventReceiverOrderedList::arkRegister();

    Gui::getZU_DIRECTIONMetaEnum();
    Gui::getZU_HORIZONTAL_ALIGNMENTMetaEnum();
    Gui::getZU_VERTICAL_ALIGNMENTMetaEnum();
    Gui::zuModel::arkRegister();
    Gui::zuView::arkRegister();
    Gui::zuGuiComponentModel::arkRegister();
    Gui::zuGuiComponentController::arkRegister();
    Gui::zuGuiComponentAspect::arkRegister();
    Gui::zuGuiComponentNode::arkRegister();
    Gui::zuGuiComponent::arkRegister();
    Gui::zuViewList::arkRegister();
    Gui::zuNonRefCountedViewList::arkRegister();
    Gui::zuModelList::arkRegister();
    Gui::zuNonRefCountedModelList::arkRegister();
    Gui::zuGuiComponentList::arkRegister();
    Gui::zuGuiSystem::arkRegister();
    zuArkRegister(Gui::zuCharMetricsMetaField::getClassMeta());
    Gui::zuCharMetricsList::arkRegister();
    Gui::zuFont::arkRegister();
    Gui::zuBitmapFont::arkRegister();
    Gui::zuGeometryElement::arkRegister();
    Gui::zuCharCodeList::arkRegister();
    Gui::zuTextElement::arkRegister();
}
} // namespace Tovi

extern "C" void createLibraryObject(zuObject** out) {
    zuHandOutLibraryObject(out, &Tovi::panelkit_arkRegister);
}
