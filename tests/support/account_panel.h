/*
 * Builds an account panel in a given world and wires the Account component to its fields, message
 * texts, cloud save and credential store. A test fills the fields, drives `account` itself, then
 * reads the messages, the bag's items or the stored credentials. The world owns the scene objects,
 * while this struct owns the items and the default store that they point to, so it has to stay
 * alive and in place while the components are in use.
 */
#pragma once

#include "account/Account.h"
#include "account/AccountData.h"
#include "collection/BagInventory.h"
#include "collection/Item.h"
#include "platform/scene_object.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "support/memory_credentials.h"

#include <memory>
#include <string>
#include <vector>

namespace pingxi::testing {

// The account panel's objects on a world: the five fields, the two message
// texts, the cloud save with a bag of eleven items, and a stand-in for the
// area check that the hand-over switches on.
struct AccountPanel {
    explicit AccountPanel(World& world, CredentialStore* credentials = nullptr)
    {
        SceneObject& story = world.create("Story");
        SceneObject& folder = world.create("Folder");
        folder.set_active(false); // only the item list is read
        bag = &folder.add_component<BagInventory>();
        for (int i = 0; i < 11; ++i) {
            // Each item is allocated on its own because the bag keeps its raw address, which must
            // survive the growth of `items`. The IDs run from Item0 to Item10.
            items.push_back(std::make_unique<Item>());
            items.back()->ID = "Item" + std::to_string(i);
            bag->Item.push_back(items.back().get());
        }
        data = &story.add_component<AccountData>();
        data->BagInventory = bag;
        // A plain component is enough, since a test only needs to see whether it was enabled; it
        // starts disabled so that the change shows.
        area_check = &story.add_component<Component>();
        area_check->set_enabled(false);

        // Set before the first call to field(), which makes each input field a child of this
        // object.
        panel = &world.create("Account");
        account = &panel->add_component<Account>();
        account->AccountData = data;
        account->AreaCheck = area_check;
        // A store passed in stays the caller's and must outlive the account's use of it; otherwise
        // the account uses `memory`.
        account->Credentials = credentials ? credentials : &memory;
        account->註冊帳號 = &field(world, "RegisterName");
        account->註冊密碼 = &field(world, "RegisterPassword");
        account->註冊密碼確認 = &field(world, "RegisterPasswordAgain");
        account->Debug_註冊 = &world.create("RegisterMessage", panel).add_component<Text>();
        account->帳號 = &field(world, "LoginName");
        account->密碼 = &field(world, "LoginPassword");
        account->Debug_登入 = &world.create("LoginMessage", panel).add_component<Text>();
    }

    // Only sets the texts; submitting them is left to the test.
    void fill_registration(const std::string& name, const std::string& password, const std::string& again)
    {
        account->註冊帳號->text = name;
        account->註冊密碼->text = password;
        account->註冊密碼確認->text = again;
    }
    void fill_login(const std::string& name, const std::string& password)
    {
        account->帳號->text = name;
        account->密碼->text = password;
    }
    // A message that was never set reads as empty, the same as a cleared one.
    std::string registration_message() const { return account->Debug_註冊->text().value_or(""); }
    std::string login_message() const { return account->Debug_登入->text().value_or(""); }

    MemoryCredentials memory;
    std::vector<std::unique_ptr<Item>> items;
    BagInventory* bag = nullptr;
    AccountData* data = nullptr;
    Component* area_check = nullptr;
    SceneObject* panel = nullptr;
    Account* account = nullptr;

private:
    InputField& field(World& world, const char* name)
    {
        return world.create(name, panel).add_component<InputField>();
    }
};

} // namespace pingxi::testing
