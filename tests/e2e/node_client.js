// Calls one operation of a SOAP service with node's soap package and prints the answer as JSON.
//   node node_client.js WSDL URL OPERATION [ARGUMENTS-JSON]
// NODE_PATH names the folder that holds the soap package.
'use strict';
const soap = require('soap');

async function main() {
  const [wsdl, url, operation, argumentsJson] = process.argv.slice(2);
  const client = await soap.createClientAsync(wsdl, { endpoint: url });
  // the callback form: soap makes no ...Async method for a name that holds a "-"
  const answer = await new Promise((resolve, reject) => {
    client[operation](JSON.parse(argumentsJson || '{}'), (error, result) =>
      error ? reject(error) : resolve(result));
  });
  process.stdout.write(JSON.stringify(answer === null ? null : answer) + '\n');
}

main().catch((error) => {
  process.stderr.write(String(error && error.stack ? error.stack : error) + '\n');
  process.exit(1);
});
