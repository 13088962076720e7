#include "command.h"

#include "store/key/secure_key_storage.h"
#include "store/record/hive_service.h"

#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* usage = "dump --hive FOLDER --keys FOLDER --box NAME --school ID";

// Starts the record store the way the program does (key, ten boxes, version pass) and
// prints one school's stored maps of one box: {"box", "school", "records": {key: map}}.
int store(const omrdev::Args& args) {
  if (args.empty() || args[0] != "dump") {
    std::cerr << "usage: omrdev store " << usage << "\n";
    return 2;
  }
  std::map<std::string, std::string> o;
  for (size_t i = 1; i + 1 < args.size(); i += 2)
    o[args[i]] = args[i + 1];
  for (const char* name : {"--hive", "--keys", "--box", "--school"})
    if (!o.contains(name)) {
      std::cerr << "missing " << name << "\n";
      return 2;
    }
  try {
    veskar::store::FileKeyStorage keys(o["--keys"]);
    veskar::store::HiveService hive(o["--hive"], keys);
    hive.initialize();
    const auto box = hive.ensureBoxOpen(o["--box"]);
    Json records = Json::object();
    for (const std::string& key : box->keysWithPrefix(o["--school"] + "_"))
      records[key] = *box->find(key);
    std::cout << Json{{"box", box->name()}, {"school", o["--school"]}, {"records", std::move(records)}}.dump()
              << "\n";
    return 0;
  } catch (const veskar::store::HiveAlreadyRunningException& e) {
    std::cerr << e.what() << "\n";
    return 3;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}

const omrdev::Registration storeCommand("store", usage, store);

} // namespace
