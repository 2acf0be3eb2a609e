// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/security/SecretServiceStore.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

const SecretSchema kSchema = {"org.mixlo.Secret",
                              SECRET_SCHEMA_NONE,
                              {{"scope", SECRET_SCHEMA_ATTRIBUTE_STRING},
                               {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
                               {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                              0,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr};

// Values are text to the Secret Service's password calls and may hold any
// byte, so they travel as a plain byte value with their length.
constexpr const char* kContentType = "application/octet-stream";

// Without an address or the runtime folder's bus, GLib would try to start a
// bus through X11; a store must never leave a daemon behind.
bool sessionBusIsRunning() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

void warn(const char* what, GError* error) {
    // The message names the service's failure, never a value.
    log("Warning: the Secret Service could not %s: %s", what, error ? error->message : "no answer");
    if (error) g_error_free(error);
}

GHashTable* attributes(const std::string& scope, const std::string& key) {
    GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(table, const_cast<char*>("scope"), const_cast<char*>(scope.c_str()));
    g_hash_table_insert(table, const_cast<char*>("key"), const_cast<char*>(key.c_str()));
    return table;
}

SecretService* service(GError** error) { return secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, error); }

}  // namespace

std::unique_ptr<SecretServiceStore> SecretServiceStore::open(std::string scope) {
    if (!sessionBusIsRunning()) return nullptr;
    GError* error = nullptr;
    SecretService* secretService = service(&error);
    if (!secretService) {
        if (error) g_error_free(error);
        return nullptr;
    }
    // GLib ends the whole process when its session bus goes away; a DJ set
    // must not stop because the desktop's bus restarted.
    g_dbus_connection_set_exit_on_close(g_dbus_proxy_get_connection(G_DBUS_PROXY(secretService)), FALSE);
    SecretCollection* collection = secret_collection_for_alias_sync(secretService, SECRET_COLLECTION_DEFAULT,
                                                                    SECRET_COLLECTION_NONE, nullptr, &error);
    g_object_unref(secretService);
    if (error) g_error_free(error);
    if (!collection) return nullptr;
    g_object_unref(collection);
    return std::unique_ptr<SecretServiceStore>(new SecretServiceStore(std::move(scope)));
}

std::optional<std::string> SecretServiceStore::get(const std::string& key) {
    GError* error = nullptr;
    SecretService* secretService = service(&error);
    if (!secretService) {
        warn("be reached", error);
        return std::nullopt;
    }
    GHashTable* table = attributes(scope_, key);
    SecretValue* value = secret_service_lookup_sync(secretService, &kSchema, table, nullptr, &error);
    g_hash_table_unref(table);
    g_object_unref(secretService);
    if (error) warn("look up a secret", error);
    if (!value) return std::nullopt;
    gsize length = 0;
    const gchar* data = secret_value_get(value, &length);
    std::string result(data, length);
    secret_value_unref(value);
    return result;
}

bool SecretServiceStore::set(const std::string& key, const std::string& value) {
    GError* error = nullptr;
    SecretService* secretService = service(&error);
    if (!secretService) {
        warn("be reached", error);
        return false;
    }
    GHashTable* table = attributes(scope_, key);
    SecretValue* secret = secret_value_new(value.data(), static_cast<gssize>(value.size()), kContentType);
    const std::string label = "Mixlo: " + key;
    const gboolean stored = secret_service_store_sync(secretService, &kSchema, table, SECRET_COLLECTION_DEFAULT,
                                                      label.c_str(), secret, nullptr, &error);
    secret_value_unref(secret);
    g_hash_table_unref(table);
    g_object_unref(secretService);
    if (!stored) warn("store a secret", error);
    return stored;
}

void SecretServiceStore::erase(const std::string& key) {
    GError* error = nullptr;
    SecretService* secretService = service(&error);
    if (!secretService) {
        warn("be reached", error);
        return;
    }
    GHashTable* table = attributes(scope_, key);
    secret_service_clear_sync(secretService, &kSchema, table, nullptr, &error);
    g_hash_table_unref(table);
    g_object_unref(secretService);
    if (error) warn("erase a secret", error);
}

}  // namespace mixlo
