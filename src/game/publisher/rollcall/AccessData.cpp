#include "game/publisher/rollcall/AccessData.h"

#include <nlohmann/json.hpp>

namespace Brinecove {

std::string AccessData::ToJson() const {
    // ordered_json keeps insertion order; the plain json type would sort the members by name.
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["cc"] = cc;
    body["platform"] = platform;
    body["packageName"] = packageName;
    body["cuid"] = cuid;
    body["idfv"] = idfv;
    body["idfa"] = idfa;
    body["accessType"] = accessType;
    return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Brinecove
