#pragma once
// The shop client of one trigger, made from the service settings.
#include <memory>
#include <string>

#include "shopclient/WooCommerceAPI.h"

namespace qshell {
struct SvrContext;
}

namespace WooClient {

// A client for StoreURL with the settings' consumer key and secret, aimed at
// the endpoint ("orders", "customers", "products").
std::unique_ptr<WooCommerceAPI::TWooCommerceAPI> MakeClient(const qshell::SvrContext& ctx, const std::string& endpoint);

}  // namespace WooClient
