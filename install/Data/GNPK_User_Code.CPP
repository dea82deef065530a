{
  // Write the function here: read the parameters and set result.
  // Until it is written the service answers that the method is not implemented.
  return SOAP_NO_METHOD;
}
