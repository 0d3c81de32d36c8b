// The page's adapters on their own, for the headless browser tests: one
// focused input field fed by PageInput, and the table service reached by
// FetchTables. What they did is left in the page for the test to read:
// document.body.dataset.field (the field's text), document.body.dataset.shown
// (what the field shows, a composition included) and Module.probeResponses
// (every table response, in order); with ?bike=URL, the outcome of a GET of
// it through FetchHttpClient in Module.probeDownload, and with ?address=URL,
// whether the client may ask it in Module.probeAddressError.
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/web/fetch_http_client.h"
#include "platform/web/fetch_tables.h"
#include "platform/web/js_text.h"
#include "platform/web/page_input.h"
#include "platform/world.h"

#include <emscripten.h>

#include <string>

using namespace pingxi;

namespace {

EM_JS(char*, probe_query, (const char* name), {
    const value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    return allocateUTF8(value === null ? "" : value);
});

EM_JS(char*, probe_origin, (), { return allocateUTF8(window.location.origin); });

EM_JS(void, probe_show_field, (const char* text, const char* shown), {
    document.body.dataset.field = UTF8ToString(text);
    document.body.dataset.shown = UTF8ToString(shown);
});

EM_JS(void, probe_response, (int kind, const char* table, const char* payload), {
    (Module.probeResponses || (Module.probeResponses = [])).push({kind: kind, table: UTF8ToString(table), payload: UTF8ToString(payload)});
});

EM_JS(void, probe_download, (const char* error, const char* body), {
    Module.probeDownload = {error: UTF8ToString(error), body: UTF8ToString(body)};
});

EM_JS(void, probe_address_error, (const char* error), { Module.probeAddressError = UTF8ToString(error); });

struct Probe {
    Log log;
    PrefStore prefs;
    FetchTables tables{take_js_text(probe_origin()), 2000, log};
    World world{World::Services{log, prefs, tables}};
    PageInput input;
    InputField* field = nullptr;
    Text* shown = nullptr;
    // Small limits, so that the tests reach them quickly.
    FetchHttpClient http{1000, 1000};
    std::shared_ptr<const Download> download;
};

void frame(void* data)
{
    Probe& probe = *static_cast<Probe*>(data);
    probe.input.pump(probe.world.input());
    probe.world.tick(1.0f / 60.0f);
    probe.input.follow_focus(focused_field(probe.world));
    probe_show_field(probe.field->text.c_str(), probe.shown->text().value_or("").c_str());
    if (probe.download && probe.download->done) {
        probe_download(probe.download->error.c_str(), probe.download->body.c_str());
        probe.download.reset();
    }
}

} // namespace

int main()
{
    auto* probe = new Probe(); // lives as long as the page
    SceneObject& object = probe->world.create("Field");
    Text& shown = object.add_component<Text>();
    probe->field = &object.add_component<InputField>();
    probe->field->text_component = &shown;
    probe->shown = &shown;
    probe->field->set_focused(true);

    probe->tables.subscribe([](const TableResponse& response) {
        probe_response(static_cast<int>(response.kind), response.table.c_str(), response.payload.c_str());
    });
    if (const std::string table = take_js_text(probe_query("table")); !table.empty())
        probe->tables.get_table(table);
    if (const std::string name = take_js_text(probe_query("account")); !name.empty()) {
        const std::string password = take_js_text(probe_query("password"));
        probe->tables.register_account(name, password);
        probe->tables.login(name, password + "-wrong");
        probe->tables.login(name, password);
        probe->tables.get_objects("AccountData", "Account", RemoteTables::account_name(name));
    }
    if (const std::string url = take_js_text(probe_query("bike")); !url.empty())
        probe->download = probe->http.get(url);
    if (const std::string address = take_js_text(probe_query("address")); !address.empty())
        probe_address_error(FetchHttpClient::address_error(address).c_str());
    emscripten_set_main_loop_arg(frame, probe, 0, true);
    return 0;
}
