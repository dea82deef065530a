// The wizard's generator, made only from complete listings.
#pragma once

#include <memory>
#include <string>

#include "AppErrors.h"
#include "WebServiceCodeGen.h"
#include "WebServiceDM.h"

namespace quillet::wizard {

// The server could not list the tables and views of a database, or the columns of one of them.
using ::EListingError;

// A generator for databaseName, loaded through the data module with strict listings. When a
// listing fails on the server, this throws EListingError with the server's text and what was
// being listed instead of giving a generator that would write an empty or
// partial project. The generator asks the data module again later (alias views), so the data
// module must outlive it.
std::shared_ptr<TWebServiceCodeGen> MakeGenerator(const std::string& databaseName,
                                                  Tdm1& dataModule);

}  // namespace quillet::wizard
