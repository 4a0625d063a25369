/*
 * Registers the library's reflected classes and enumerations in one fixed sequence and offers that
 * sequence to a host through a C entry point. The entry point only hands over the address of the
 * register function; the registration happens when that function is called. The sequence starts
 * with the initialised flag and the scene graph library, then goes through rendering, framework,
 * system, text, layout, elements and widgets. A new class needs its own line here, placed after
 * its parent.
 */
#include "panelkit/panelkitLibrary.h"

#include "foundation/sg/zuSg.h"
#include "panelkit/elements/zuColorChanger.h"
#include "panelkit/elements/zuDefaultAspect.h"
#include "panelkit/elements/zuDefaultAspectElement.h"
#include "panelkit/elements/zuImageElement.h"
#include "panelkit/elements/zuPlainElement.h"
#include "panelkit/framework/zuGuiComponent.h"
#include "panelkit/framework/zuGuiEnumerations.h"

#include "panelkit/render/zuClearRenderer.h"
#include "panelkit/render/zuEventDispatcher.h"
#include "panelkit/render/zuEventReceiver.h"
#include "panelkit/render/zuRenderer.h"
#include "panelkit/layout/zuActivableHolderAspect.h"
#include "panelkit/layout/zuActivableHolderController.h"
#include "panelkit/layout/zuActivableHolderModel.h"
#include "panelkit/layout/zuBoxAspect.h"
#include "panelkit/layout/zuBoxComponent.h"
#include "panelkit/layout/zuBoxController.h"
#include "panelkit/layout/zuBoxModel.h"
#include "panelkit/layout/zuFieldSynchronizer.h"
#include "panelkit/layout/zuScalerAspect.h"
#include "panelkit/layout/zuScalerModel.h"
#include "panelkit/layout/zuSimpleChildHolderController.h"
#include "panelkit/layout/zuSimpleChildHolderModel.h"
#include "panelkit/system/zuActiveComponentsObserver.h"
#include "panelkit/system/zuGuiSystem.h"
#include "panelkit/text/zuBitmapFont.h"
#include "panelkit/text/zuCharMetrics.h"
#include "panelkit/text/zuFont.h"
#include "panelkit/text/zuGeometryElement.h"
#include "panelkit/text/zuTextElement.h"
#include "panelkit/system/zuGuiSystemModel.h"
#include "panelkit/system/zuGuiSystemRenderer.h"
#include "panelkit/system/zuMouseCursor.h"
#include "panelkit/system/zuMousePosObserver.h"
#include "panelkit/system/zuWindowSizeObserver.h"
#include "panelkit/widgets/zuAction.h"
#include "panelkit/widgets/zuActionController.h"
#include "panelkit/widgets/zuHotKeyEventReceiver.h"
#include "panelkit/widgets/zuOnOffController.h"
#include "panelkit/widgets/zuOnOffModel.h"
#include "panelkit/widgets/zuRadioGroup.h"
#include "panelkit/widgets/zuScrollListArrowController.h"
#include "panelkit/widgets/zuScrollListComponentController.h"
#include "panelkit/widgets/zuScrollListComponentModel.h"

namespace Tovi {
namespace {
// Local to this source file, so other code reads and sets it through the two functions below.
// Nothing here sets it back to false.
bool initialized = false;
}

// Calling it again changes nothing, since it only stores true.
void _panelkit_Init() { initialized = true; }
bool panelkit_isInitialized() { return initialized; }

// The flag is set but not tested here, so a second call goes through the whole sequence again.
void panelkit_arkRegister() {
    _panelkit_Init();
    // Comes before the library's own classes, which build on the scene graph: the scaler aspect,
    // for one, has a zuTransform field.
    zuSg_arkRegister();
    Gui::zuRenderer::arkRegister();
    // Derives from zuRenderer and so has to stay below it.
    Gui::zuClearRenderer::arkRegister();
    Gui::zuEventReceiver::arkRegister();
    Gui::zuEventDispatcher::arkRegister();
    Gui::zuRendererList::arkRegister();
    Gui::zuRendererOrderedList::arkRegister();
    // The two receiver lists follow zuEventReceiver, their element type.
    Gui::zuEventReceiverList::arkRegister();
    Gui::zuEventReceiverOrderedList::arkRegister();

    // Called for the effect of the call; the returned meta enumeration is dropped. The three
    // shared enumerations come ahead of the framework classes.
    Gui::getZU_DIRECTIONMetaEnum();
    Gui::getZU_HORIZONTAL_ALIGNMENTMetaEnum();
    Gui::getZU_VERTICAL_ALIGNMENTMetaEnum();
    Gui::zuModel::arkRegister();
    Gui::zuView::arkRegister();
    // Parent of zuSimpleChildHolderModel, which is registered much further down with the layout
    // classes. The controller and aspect bases on the next lines serve the holder controller and
    // the scaler aspect in the same way.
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
    Gui::zuGuiSystemModel::arkRegister();
    Gui::zuGuiSystemRenderer::arkRegister();
    Gui::zuWindowSizeObserver::arkRegister();
    Gui::zuMousePosObserver::arkRegister();
    Gui::zuActiveComponentsObserver::arkRegister();
    Gui::zuMouseCursor::arkRegister();
    Gui::zuGuiSystem::arkRegister();
    // Registered through the general function with its class meta, unlike its neighbours, which
    // have an arkRegister of their own.
    zuArkRegister(Gui::zuCharMetricsMetaField::getClassMeta());
    Gui::zuCharMetricsList::arkRegister();
    Gui::zuFont::arkRegister();
    Gui::zuBitmapFont::arkRegister();
    Gui::zuGeometryElement::arkRegister();
    Gui::zuCharCodeList::arkRegister();
    Gui::zuTextElement::arkRegister();

    // An enumeration nested in a class is fetched through that class, here before the class itself
    // is registered.
    Gui::zuBoxAspect::getORIENTATIONMetaEnum();
    Gui::zuBoxModel::arkRegister();
    Gui::zuBoxController::arkRegister();
    Gui::zuChildSizeObserver::arkRegister();
    Gui::zuChildSizeObserverList::arkRegister();
    Gui::zuBoxAspect::arkRegister();
    Gui::zuBoxComponent::arkRegister();
    Gui::zuFieldChangeView::arkRegister();
    Gui::zuFieldChangeViewList::arkRegister();
    // Stays above zuScalerAspect, which has a field of this type.
    Gui::zuFieldSynchronizer::arkRegister();
    // Parent of zuScalerModel, so it has to come before it.
    Gui::zuSimpleChildHolderModel::arkRegister();
    Gui::zuSimpleChildHolderController::arkRegister();
    Gui::zuScalerModel::arkRegister();
    Gui::zuScalerAspect::arkRegister();
    // Its header is among the widgets, but it is registered here, ahead of the activable holder
    // classes. The widget block at the end does not repeat it.
    Gui::zuOnOffModel::arkRegister();
    Gui::zuActivableHolderModel::arkRegister();
    Gui::zuActivableHolderController::arkRegister();
    Gui::zuActivableHolderAspect::arkRegister();

    Gui::zuPlainElement::arkRegister();
    Gui::zuImageElement::arkRegister();
    Gui::zuColorChanger::arkRegister();
    Gui::zuBasicColorChanger::arkRegister();
    Gui::zuOnOffColorChanger::arkRegister();
    // Follows the same pattern as the box aspect's enumeration: the nested enumeration first, then
    // the class, then the list of it.
    Gui::zuDefaultAspectElement::getFIT_MODEMetaEnum();
    Gui::zuDefaultAspectElement::arkRegister();
    Gui::zuDefaultAspectElementList::arkRegister();
    Gui::zuDefaultAspect::arkRegister();

    // The widgets come last, after the framework and layout classes.
    Gui::zuAction::arkRegister();
    Gui::zuMemberFunctionAction::arkRegister();
    Gui::zuMemberFunctionWithParamAction::arkRegister();
    Gui::zuActionController::arkRegister();
    Gui::zuOnOffController::arkRegister();
    Gui::zuRadioGroupModel::arkRegister();
    Gui::zuOnOffValueObserver::arkRegister();
    Gui::zuOnOffValueObserverList::arkRegister();
    Gui::zuRadioGroupSelectedObserver::arkRegister();
    Gui::zuRadioGroup::arkRegister();
    Gui::zuRadioGroupDefaultView::arkRegister();
    Gui::zuScrollListComponentModel::arkRegister();
    Gui::zuScrollListComponentController::arkRegister();
    Gui::zuScrollListArrowController::arkRegister();
    Gui::zuHotKeyBinding::arkRegister();
    Gui::zuHotKeyBindingList::arkRegister();
    Gui::zuHotKeyEventReceiver::arkRegister();
}
} // namespace Tovi

extern "C" void createLibraryObject(zuObject** out) {
    // Passes the function's address without calling it, so asking for the library object registers
    // nothing by this line itself.
    zuHandOutLibraryObject(out, &Tovi::panelkit_arkRegister);
}
