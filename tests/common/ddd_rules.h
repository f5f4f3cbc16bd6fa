// Rule records and the items that name them, as the DDD writer encodes
// them: shared by the constraint engine's tests and the rule fuzz target's
// seeds.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "tools/ddd/ddd_writer.h"

namespace rule_model {

constexpr uint16_t kAlwaysOn = 36905;  // a pseudo setting that always reads 1

inline dddw::Cond C(uint8_t op, uint16_t id, dddw::Value v, uint8_t link = 4) {
  dddw::Cond c;
  c.op = op;
  c.functionId = id;
  c.value = std::move(v);
  c.link = link;
  return c;
}

inline dddw::Rule MakeRule(dddw::Cond trigger, uint16_t flags, std::vector<dddw::Cond> conditions = {}, std::vector<dddw::Cond> forced = {}) {
  dddw::Rule r;
  r.trigger = std::move(trigger);
  r.flags = flags;
  r.text = dddw::S("rule");
  r.conditions = std::move(conditions);
  r.forced = std::move(forced);
  return r;
}

inline dddw::Option Opt(dddw::Value v, std::vector<uint16_t> rules7 = {}, std::vector<uint16_t> rules8 = {}) {
  dddw::Option o;
  o.name = dddw::S("option");
  o.value = std::move(v);
  o.rules7 = std::move(rules7);
  o.rules8 = std::move(rules8);
  return o;
}

inline dddw::Item It(uint16_t defaultOption = 1, std::vector<uint16_t> rules7 = {}, std::vector<uint16_t> rules8 = {}) {
  dddw::Item i;
  i.name = dddw::S("item");
  i.defaultOption = defaultOption;
  i.rules7 = std::move(rules7);
  i.rules8 = std::move(rules8);
  return i;
}

}  // namespace rule_model
