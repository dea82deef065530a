// Calls one operation of a service through the proxy class that mono's wsdl made (compiled
// together with this file) and prints the answer's rows, one a line, members separated by tabs,
// in the form of the C# batch's own console client.
//   mono call_client.exe URL OPERATION [KEY]
using System;
using System.Collections;
using System.Globalization;
using System.Reflection;
using System.Text;
using System.Web.Services.Protocols;

class CallClient
{
    static int Main(string[] args)
    {
        SoapHttpClientProtocol service = null;
        foreach (Type type in Assembly.GetExecutingAssembly().GetTypes())
            if (type.IsSubclassOf(typeof(SoapHttpClientProtocol)))
                service = (SoapHttpClientProtocol)Activator.CreateInstance(type);
        service.Url = args[0];
        MethodInfo method = service.GetType().GetMethod(args[1]);
        if (method == null)
        {
            Console.Error.WriteLine("no operation " + args[1] + " in the service");
            return 1;
        }
        ParameterInfo[] parameters = method.GetParameters();
        object[] request = null;
        if (parameters.Length == 1 && parameters[0].ParameterType == typeof(string))
            request = new object[] { args.Length > 2 ? args[2] : null };
        else if (parameters.Length == 1)
        {
            // a wrapped request: its one string member takes the key
            object wrapped = Activator.CreateInstance(parameters[0].ParameterType);
            foreach (PropertyInfo property in wrapped.GetType().GetProperties())
                if (property.PropertyType == typeof(string) && args.Length > 2)
                    property.SetValue(wrapped, args[2], null);
            request = new object[] { wrapped };
        }
        object answer = method.Invoke(service, request);
        // an answer object that carries the rows or the row as its one member
        if (answer != null && !(answer is IEnumerable) && Values(answer).Count == 1)
            answer = Values(answer)[0];
        if (answer is IEnumerable && !(answer is string))
            foreach (object row in (IEnumerable)answer)
                Console.WriteLine(RowText(row));
        else if (answer != null)
            Console.WriteLine(RowText(answer));
        return 0;
    }

    static string RowText(object row)
    {
        StringBuilder text = new StringBuilder();
        foreach (object value in Values(row))
        {
            if (text.Length > 0)
                text.Append('\t');
            text.Append(ValueText(value));
        }
        return text.ToString();
    }

    static ArrayList Values(object item)
    {
        ArrayList values = new ArrayList();
        foreach (FieldInfo field in item.GetType().GetFields(BindingFlags.Public | BindingFlags.Instance))
            if (!field.Name.EndsWith("Specified"))
                values.Add(field.GetValue(item));
        if (values.Count == 0)
            foreach (PropertyInfo property in item.GetType().GetProperties(BindingFlags.Public | BindingFlags.Instance))
                if (!property.Name.EndsWith("Specified"))
                    values.Add(property.GetValue(item, null));
        return values;
    }

    static string ValueText(object value)
    {
        if (value == null)
            return "";
        if (value is string)
            return (string)value;
        if (value is bool)
            return (bool)value ? "1" : "0";
        if (value is float)
            return ((float)value).ToString("R", CultureInfo.InvariantCulture);
        if (value is IFormattable)
            return ((IFormattable)value).ToString(null, CultureInfo.InvariantCulture);
        // a date: year, month, day, hour, minute, second, valid
        ArrayList parts = Values(value);
        if (parts.Count == 7)
        {
            if ((int)parts[6] != 1)
                return "";
            return String.Format(CultureInfo.InvariantCulture, "{0:D4}-{1:D2}-{2:D2} {3:D2}:{4:D2}:{5:D2}",
                                 parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
        }
        return value.ToString();
    }
}
