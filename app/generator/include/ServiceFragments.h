// The web-service module's fragments: the copies between the library's records and the
// service's structures, and the primary key's elements of the by-key operations. Each multi-line
// fragment is indented with the prefix its placeholder had on the template line.
//
// In the service every member is a pointer: a NULL value travels as an absent element, and an
// absent element stores NULL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "SharedRecords.h"

namespace quillet::generator {

// The XML name gSOAP gives a member: every "_" written as "-".
std::string xmlNameOf(std::string_view member);

// Library record array -> service array element j.
std::string buildCopyToService(const TableView_record& entry, const std::vector<int>& codes,
                               std::string_view prefix);
// Service structure m_RecPtr -> library record rec_ptr.
std::string buildCopyFromService(const TableView_record& entry, const std::vector<int>& codes,
                                 std::string_view prefix);

// The key columns as operation parameters, named and typed like the row's members: for the
// service header, each marked required for soapcpp2 ("int64_t *i_id 1, char *sz_code 1"), or
// as C++ declares them ("int64_t *i_id, char *sz_code"); "" without a key.
std::string buildServiceKeyParameters(const TableView_record& entry, const std::vector<int>& codes,
                                      std::string_view serviceNamespace, bool forHeader);
// The parameters' names: "i_id, sz_code".
std::string buildServiceKeyNames(const TableView_record& entry, const std::vector<int>& codes);
// The key parameters -> the library record key (each one required).
std::string buildServiceKeyToRecord(const TableView_record& entry, const std::vector<int>& codes,
                                    std::string_view prefix);

}  // namespace quillet::generator
