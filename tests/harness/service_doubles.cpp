#include "service_doubles.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "dialog_doubles.hpp"
#include "identity.hpp"
#include "service.hpp"
#include "wkg_dialog_service.hpp"
#include "wkg_dialogs.hpp"

namespace vendrilo::harness {

void registerServiceDoubles(ServiceRegistry& services, CommandTable& commands,
                            HarnessContext& /*context*/) {
  auto doubles = std::make_shared<DialogDoubles>(std::string(kProductName));
  registerFileAndDialogServices(services, [doubles](WebView& mainView) {
    auto* window = static_cast<GtkWindow*>(mainView.nativeHandle(NativeHandle::window));
    doubles->setNative(std::make_shared<WkgDialogs>(window, std::string(kProductName)));
    return doubles;
  });

  commands.add("dialogs",
               [doubles](const Json&, const Reply& reply) { reply.ok(doubles->shown()); });
  commands.add("answerDialog", [doubles](const Json& request, const Reply& reply) {
    reply.ok(doubles->answer(request.at("kind").get<std::string>(),
                             request.value("value", Json(nullptr))));
  });
  commands.add("nativeDialogs", [doubles](const Json& request, const Reply& reply) {
    doubles->useNative(request.value("on", true));
    reply.ok();
  });
}

}  // namespace vendrilo::harness
