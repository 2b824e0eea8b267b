/*
 * Builds a new shop client per call, copying store URL, consumer key and secret from the service
 * settings and aiming it at the endpoint.
 */
#include "shopclient/WooClient.h"

#include "shell/SvrContext.h"

namespace WooClient {

std::unique_ptr<WooCommerceAPI::TWooCommerceAPI> MakeClient(const qshell::SvrContext& ctx, const std::string& endpoint) {
  auto api = std::make_unique<WooCommerceAPI::TWooCommerceAPI>();
  api->SetBaseURL(ctx.StoreURL);
  api->SetConsumerKey(ctx.OAuthConsumerKey);
  api->SetConsumerSecret(ctx.OAuthConsumerSecret);
  api->Endpoint = endpoint;
  return api;
}

}  // namespace WooClient
