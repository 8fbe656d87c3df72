// The page shown and what each page keeps between frames; each page's state lives in its folder.
#pragma once

#include "app/pages/chat/chat_page_state.h"
#include "app/pages/checks/checks_state.h"
#include "app/pages/models/models_state.h"
#include "app/pages/servers/servers_state.h"
#include "app/pages/sessions/sessions_state.h"
#include "app/pages/settings/settings_state.h"
#include "app/pages/summary/summary_state.h"
#include "app/pages/tools/tools_state.h"
#include "ui/page.h"

namespace kelvo {

struct PageStates {
    Page shown = Page::Chat;
    ChatPageState chat;
    SessionsPageState sessions;
    ServersPageState servers;
    ModelsPageState models;
    SummaryPageState summary;
    ChecksPageState checks;
    ToolsPageState tools;
    SettingsPageState settings;
};

}  // namespace kelvo
