// Reads every row of the given modules with node's soap package and writes each back unchanged
// through Update<Module>, keyed by the row's own key elements; prints how many rows each took.
//   node node_round_trip.js WSDL URL '{"Module": ["key-element", ...], ...}'
// NODE_PATH names the folder that holds the soap package.
'use strict';
const soap = require('soap');

// xsd:long values stay text (a JavaScript number holds only 53 bits), and texts keep their
// blanks at either end
const options = {customDeserializer: {long: (text) => text}, preserveWhitespace: true};

function call(client, operation, args) {
  return new Promise((resolve, reject) => {
    // the callback form: soap makes no ...Async method for a name that holds a "-"
    client[operation](args, (error, result) => (error ? reject(error) : resolve(result)));
  });
}

function xmlName(name) {
  return name.replace(/_/g, '-');
}

async function main() {
  const [wsdl, url, keyedJson] = process.argv.slice(2);
  const client = await soap.createClientAsync(wsdl, Object.assign({endpoint: url}, options));
  const written = {};
  for (const [module, keys] of Object.entries(JSON.parse(keyedJson))) {
    const answer = await call(client, xmlName('Get' + module + 'List'), {});
    let rows = answer && answer.rows && answer.rows.item ? answer.rows.item : [];
    rows = Array.isArray(rows) ? rows : [rows];
    written[module] = 0;
    for (const row of rows) {
      const args = {};
      for (const key of keys)
        args[key] = row[key];
      const one = await call(client, xmlName('Get' + module), args);
      args.row = one.row;
      const changed = await call(client, xmlName('Update' + module), args);
      if (Number(changed.count) !== 1)
        throw new Error('Update' + module + ' answered ' + JSON.stringify(changed));
      written[module] += 1;
    }
  }
  process.stdout.write(JSON.stringify(written) + '\n');
}

main().catch((error) => {
  process.stderr.write(String(error && error.stack ? error.stack : error) + '\n');
  process.exit(1);
});
