// The financial situation of the demo book: a situation account for each
// current and deposit account of the book (named after its currency and
// R.I.B., so that its balances can be retrieved from the book), a mortgage
// and a car loan, a life insurance at another bank and a dollar account
// abroad; one dated situation at the end of every quarter of the book's
// period, the book's accounts at their running balance on that day.
#pragma once

namespace ledgora {

class TDatabase;

// Adds the situation to an open book whose accounts and operations are
// written. Errors: TXOrvanet from the storage.
void AddDemoSituation(TDatabase& db);

}  // namespace ledgora
